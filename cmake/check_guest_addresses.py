#!/usr/bin/env python3
"""Checks that every guest address of the game is declared once, in its home.

The game's guest addresses (0x80000000-0x807FFFFF) live in game/symbols/, and the few the
runtime owns in its own homes: the console OS entries, the console's boot words and the base of
guest memory. Everything else names them.

The check fails, naming the file and line, on
  - a guest address literal in the product's code (game/, port/, source/, tools/, lantern/)
    outside those homes; comments do not count, tests and benchmarks are not looked at;
  - an address declared twice in the homes (two names for one address), and a name declared
    twice in one namespace of the homes. The two code overlays are loaded at the same place, so
    an address of the first overlay may repeat in the second overlay's files.

    check_guest_addresses.py --root <source tree>
"""

import argparse
import os
import re
import sys

from tree_files import tree_files

SCANNED = ("game/", "port/", "source/", "tools/", "lantern/")
SOURCE_SUFFIXES = (".h", ".hpp", ".inc", ".c", ".cc", ".cpp")

# The homes: the game's address home, and the runtime's own.
GAME_HOME = "game/symbols/"
RUNTIME_HOMES = (
    "source/runtime/guestos/entries/include/runtime/entries/os_entry_addresses.h",
    "source/runtime/core/start/include/runtime/start/game_start.h",
    "source/runtime/core/base/include/runtime/base/guest_memory.h",
)
OVERLAY_FILES = ("first_overlay", "second_overlay")

GUEST_FIRST = 0x80000000
GUEST_LAST = 0x807FFFFF

NUMBER = re.compile(r"(?<![\w.])0[xX]([0-9A-Fa-f']+)(?:[uU][lL]{0,2}|[lL]{1,2}[uU]?)?(?![\w.])")
DECLARATION = re.compile(r"\b(?:constexpr|const)\b[^;=({]*?\b([A-Za-z_]\w*)\s*(?:\[[^\]]*\]\s*)?(?:=|\{)")
NAMESPACE_OPEN = re.compile(r"\bnamespace\s+([\w:]*)\s*\{")


def source_files(root):
    return [f for f in tree_files(root) if f.endswith(SOURCE_SUFFIXES) and f.startswith(SCANNED)]


def is_home(path):
    return path.startswith(GAME_HOME) or path in RUNTIME_HOMES


def without_comments(text):
    """The text with its comments blanked (line breaks kept), string and character literals kept."""
    out = []
    i = 0
    n = len(text)
    while i < n:
        c = text[i]
        if c == "/" and text.startswith("//", i):
            end = text.find("\n", i)
            end = n if end < 0 else end
            out.append(" " * (end - i))
            i = end
        elif c == "/" and text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append("".join("\n" if ch == "\n" else " " for ch in text[i:end]))
            i = end
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(text[i:j + 1])
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def guest_addresses(line):
    """(value, literal) for each guest address literal of a line of code."""
    found = []
    for match in NUMBER.finditer(line):
        digits = match.group(1).replace("'", "")
        if not digits:
            continue
        value = int(digits, 16)
        if GUEST_FIRST <= value <= GUEST_LAST:
            found.append((value, match.group(0)))
    return found


def overlay_family(path):
    name = os.path.basename(path)
    for family in OVERLAY_FILES:
        if name.startswith(family):
            return family
    return None


def check(root):
    problems = []
    declared = {}  # address -> [(overlay family or None, place)]
    names = {}  # (namespace, name) -> place
    files = source_files(root)
    homes = 0
    for path in files:
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as source:
            code = without_comments(source.read())
        home = is_home(path)
        homes += home
        braces = []  # the namespace name of each open brace, or None for any other brace
        for number, line in enumerate(code.split("\n"), 1):
            addresses = guest_addresses(line)
            if not home:
                for value, literal in addresses:
                    problems.append(f"{path}:{number}: guest address {literal} outside its home; declare it once "
                                    f"in {GAME_HOME} and use its name")
                continue
            place = f"{path}:{number}"
            declaration = DECLARATION.search(line)
            if declaration and all(b is not None for b in braces):
                key = ("::".join(braces), declaration.group(1))
                if key in names:
                    problems.append(f"{place}: {declaration.group(1)} is declared again (first at {names[key]})")
                else:
                    names[key] = place
            family = overlay_family(path)
            for value, literal in addresses:
                earlier = [p for f, p in declared.get(value, []) if f is None or family is None or f == family]
                if earlier:
                    problems.append(f"{place}: guest address 0x{value:08X} is declared again, under a second name "
                                    f"(first at {earlier[0]})")
                declared.setdefault(value, []).append((family, place))
            namespace_braces = {m.end() - 1: m.group(1) or "(anonymous)" for m in NAMESPACE_OPEN.finditer(line)}
            for column, character in enumerate(line):
                if character == "{":
                    braces.append(namespace_braces.get(column))
                elif character == "}" and braces:
                    braces.pop()
    return problems, len(files), homes, len(declared)


def main(arguments):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--root", required=True)
    options = parser.parse_args(arguments)
    problems, files, homes, addresses = check(os.path.abspath(options.root))
    for problem in problems:
        print(problem)
    if problems:
        print(f"guest address check: {len(problems)} problem(s)")
        return 1
    print(f"guest address check: {files} files; {addresses} guest addresses, each declared once in {homes} homes")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
