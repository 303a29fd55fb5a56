#!/usr/bin/env python3
"""Checks that the unity build cannot change what a source means.

A unity batch compiles several sources as one: what one source declares for itself (in an
unnamed namespace, `static` at namespace scope, a macro, a `using namespace`) stays visible to
the sources after it in the batch. Most clashes stop the build (a redefinition), but not all: a
file-local name found before a header's name of the same spelling in an enclosing namespace, or
an overload that matches better, silently changes what a later source calls or reads.

So every source that declares a file-local name also declared anywhere else (a header, or another
source's file-local names), defines a macro, or opens a namespace for the rest of the file, must
be compiled on its own: listed in cmake/unity_exclusions.cmake. The parse is deliberately coarse: it takes every
identifier declared in a header for a possible clash, so it lists more sources than strictly
needed, never fewer.

    check_unity_batches.py --root <repository>   prints the sources missing from the lists
"""
import argparse
import os
import re
import sys

# Our libraries and programs; the tests' batches keep their own list (tests/unity_exclusions.cmake),
# built up from what stopped their build.
SOURCE_FOLDERS = ["platform", "source", "tools", "port", "game", "render-interface", "lantern"]
# The game is compiled without batches (game/CMakeLists.txt): its headers still count as what a
# batched source could clash with, but its own sources need no listing.
UNBATCHED_FOLDERS = ["game"]
EXCLUSIONS = "cmake/unity_exclusions.cmake"

IDENTIFIER = r"[A-Za-z_]\w*"
KEYWORDS = set(
    """alignas alignof and asm auto bool break case catch char char8_t char16_t char32_t class const
    consteval constexpr constinit const_cast continue co_await co_return co_yield decltype default delete
    do double dynamic_cast else enum explicit export extern false float for friend goto if inline int
    long mutable namespace new noexcept not nullptr operator or private protected public register
    reinterpret_cast requires return short signed sizeof static static_assert static_cast struct switch
    template this thread_local throw true try typedef typeid typename union unsigned using virtual void
    volatile wchar_t while final override std uint8_t uint16_t uint32_t uint64_t int8_t int16_t int32_t
    int64_t size_t""".split()
)


def strip_comments_and_strings(text):
    """The text with comments removed and string and character literals emptied."""
    out = []
    i = 0
    n = len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            i = n if j < 0 else j + 2
            out.append(" ")
        elif c == 'R' and text.startswith('R"', i):
            m = re.match(r'R"([^(]*)\(', text[i:])
            if m:
                end = text.find(")" + m.group(1) + '"', i)
                i = n if end < 0 else end + len(m.group(1)) + 2
                out.append('""')
            else:
                out.append(c)
                i += 1
        elif c in "\"'":
            if c == "'" and i > 0 and (text[i - 1].isalnum()):
                out.append(c)  # a digit separator
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            out.append(c + c)
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def namespace_scope_text(text):
    """The stretches of text at namespace scope (outside any function, class or initialiser
    body), each with whether it lies inside an unnamed namespace. What opens a body is at
    namespace scope up to its brace: it is kept, the body is not; `namespace ... {` keeps the
    scope."""
    scope = []  # per open brace: True for a namespace's
    unnamed = []  # per open brace: True for an unnamed namespace's
    chunks = []
    start = 0
    for m in re.finditer(r"[{}]", text):
        i = m.start()
        at_namespace = all(scope)
        if at_namespace:
            chunks.append((text[start:i], any(unnamed)))
        if m.group() == "{":
            head = text[max(0, text.rfind(";", 0, i), text.rfind("}", 0, i), text.rfind("{", 0, i)) : i]
            is_namespace = at_namespace and re.search(r"\bnamespace(\s+[\w:]+)?\s*$", head) is not None
            scope.append(is_namespace)
            unnamed.append(is_namespace and re.search(r"\bnamespace\s*$", head) is not None)
        elif scope:
            scope.pop()
            unnamed.pop()
        start = i + 1
    chunks.append((text[start:], any(unnamed)))
    return chunks


# A name, not a member or a qualified name's last part, nor the letters of a number.
NAME = r"(?<![\w.:>])(" + IDENTIFIER + r")"
DECLARED = [
    re.compile(r"\busing\s+(" + IDENTIFIER + r")\s*="),
    re.compile(r"\b(?:struct|class|union|enum(?:\s+class)?)\s+(" + IDENTIFIER + r")\s*(?:[:;]|$)"),
    re.compile(NAME + r"\s*(?:\[[^\]]*\])*\s*(?:\{|$)"),
    re.compile(NAME + r"\s*\("),
]


def declared_names(chunk):
    """Identifiers a namespace-scope chunk declares (coarse: takes more than it must)."""
    names = set()
    for statement in re.split(r";", chunk):
        statement = statement.strip()
        if not statement or statement.startswith("#"):
            continue
        statement = re.sub(r"^\s*template\s*<.*?>", "", statement, flags=re.S)
        # A using-declaration names the same entity wherever it is seen, and an assertion
        # declares nothing.
        if re.match(r"using\s+(?!" + IDENTIFIER + r"\s*=)", statement) or statement.startswith("static_assert"):
            continue
        # What a statement declares stands before its initialiser.
        statement = statement.split("=", 1)[0] if not statement.startswith("using") else statement
        for pattern in DECLARED:
            for m in pattern.finditer(statement):
                name = m.group(1)
                # Upper-case names are macros invoked (a test's TEST_F), not declared.
                if name not in KEYWORDS and not re.fullmatch(r"[A-Z0-9_]+", name):
                    names.add(name)
                    if pattern is DECLARED[3]:
                        break  # the first call-like name of a statement is the one it declares
    return names


def file_local_names(chunks):
    names = set()
    for chunk, in_unnamed in chunks:
        if in_unnamed:
            names |= declared_names(chunk)
        else:
            for statement in chunk.split(";"):
                if re.match(r"\s*(?:(?:inline|constexpr|const|thread_local)\s+)*static\b", statement):
                    names |= declared_names(statement)
    return names


def leaks_beyond_itself(text, chunks):
    """A macro or a namespace opened for the rest of the file: visible to the next source."""
    if re.search(r"^\s*#\s*define\b", text, re.M):
        return "defines a macro"
    for chunk, _ in chunks:
        if re.search(r"\busing\s+namespace\b", chunk):
            return "opens a namespace with `using namespace`"
    return None


def listed(root):
    names = set()
    full = os.path.join(root, EXCLUSIONS)
    if os.path.exists(full):
        for line in open(full, encoding="utf-8"):
            line = line.split("#", 1)[0].strip().rstrip(")")
            if line.endswith((".cpp", ".c", ".cc")):
                names.add(os.path.normpath(line))
    return names


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--list", action="store_true", help="print only the missing sources' paths")
    arguments = parser.parse_args()
    root = arguments.root
    headers = set()
    sources = {}
    for folder in SOURCE_FOLDERS:
        for directory, _, files in os.walk(os.path.join(root, folder)):
            if "/build" in directory.replace(root, "", 1) or "third_party" in directory:
                continue
            for name in files:
                path = os.path.join(directory, name)
                try:
                    text = strip_comments_and_strings(open(path, encoding="utf-8", errors="replace").read())
                except OSError:
                    continue
                if name.endswith((".h", ".hpp", ".inl")):
                    for chunk, _ in namespace_scope_text(text):
                        headers |= declared_names(chunk)
                elif name.endswith((".cpp", ".cc")) and folder not in UNBATCHED_FOLDERS:
                    sources[os.path.relpath(path, root)] = (text, namespace_scope_text(text))
    local = {path: file_local_names(chunks) for path, (_, chunks) in sources.items()}
    # Sources share batches only inside their own target, which lives in one folder.
    seen = {}
    for path, names in local.items():
        for name in names:
            seen.setdefault((os.path.dirname(path), name), set()).add(path)
    excluded = listed(root)
    missing = []
    for path in sorted(sources):
        if path in excluded:
            continue
        why = leaks_beyond_itself(*sources[path])
        if not why:
            folder = os.path.dirname(path)
            clashes = sorted(n for n in local[path] if n in headers or len(seen[(folder, n)]) > 1)
            if clashes:
                why = "declares for itself " + ", ".join(clashes[:4]) + (" ..." if len(clashes) > 4 else "") + \
                      ", declared elsewhere too"
        if why:
            missing.append((path, why))
    if arguments.list:
        for path, _ in missing:
            print(path)
        return 0
    for path, why in missing:
        print(f"{path}: {why}: list it in {EXCLUSIONS} or rename")
    print(f"unity batch check: {len(sources)} sources; {len(missing)} not compiled on their own that should be")
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
