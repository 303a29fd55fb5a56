#!/usr/bin/env python3
"""Checks that the documents name only what the tree holds, and that README stays a front page.

The documents are README.md and every Markdown file under docs/. The check fails, naming the
file and line, on
  - a path in backticks (an inline code span, or a line of a fenced code block) that is not in
    the tree;
  - a relative link target ("[text](target)") that is not in the tree;
  - a README longer than README_LINE_LIMIT lines: what does not fit belongs in docs/.

What counts as a path in backticks:
  - Backticked text without spaces is one word; text with spaces is a command line, cut into
    commands at "&&", "||", ";" and "|": of each command only its program (the first word after
    any NAME=value words) is a word to look at, its arguments are not.
  - A word is a path when it is made only of path characters (letters, digits and "_-./<>*~$+")
    and holds a "/" or ends in one of SOURCE_SUFFIXES. So an environment variable, an option, a
    record name or a C++ name is no path.
  - A path with a "/" is read from the tree's root and must be a file or folder of it (one that
    ends in "/" a folder); a path with "*" must match at least one file. Not looked at: build
    outputs (under build/), the host's files (from "/"), the home folder's ("~") and those under
    an environment variable ("$"). Of a path with a placeholder ("fuzz/corpus/<target>") only
    the folders before the placeholder are looked at.
  - A file name without a "/" that ends in one of SOURCE_SUFFIXES must be the name of a file
    somewhere in the tree. Names of data files (".json", ".cfg", ".txt" and the like) stand for
    the player's files as often as for the tree's, so without a "/" they are not looked at.

    check_documents.py --root <source tree>
"""

import argparse
import fnmatch
import os
import re
import sys

from tree_files import tree_files

README = "README.md"
DOCS = "docs/"
README_LINE_LIMIT = 160

SOURCE_SUFFIXES = (".h", ".hpp", ".inc", ".c", ".cc", ".cpp", ".cmake", ".py", ".sh")
PATH_WORD = re.compile(r"^[A-Za-z0-9_./<>*~$+-]+$")
ASSIGNMENT = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*=")
COMMAND_SEPARATOR = re.compile(r"&&|\|\||;|\|")
FENCE = re.compile(r"^\s*(```|~~~)")
CODE_SPAN = re.compile(r"(`+)(.+?)\1", re.DOTALL)
LINK = re.compile(r"\]\(([^)\s]+)\)")
NOT_LOOKED_AT = ("build/", "/", "~", "$")



class Tree:
    def __init__(self, root):
        self.files = set(tree_files(root))
        self.folders = set()
        self.names = set()
        for path in self.files:
            self.names.add(path.rsplit("/", 1)[-1])
            parts = path.split("/")[:-1]
            for end in range(1, len(parts) + 1):
                self.folders.add("/".join(parts[:end]))

    def holds(self, path):
        """Whether a root-relative path (a folder when it ends in "/") is in the tree."""
        path = os.path.normpath(path).replace(os.sep, "/") + ("/" if path.endswith("/") else "")
        if path.endswith("/"):
            return path.rstrip("/") in self.folders
        return path in self.files or path in self.folders

    def matches(self, pattern):
        return any(fnmatch.fnmatchcase(f, pattern) for f in self.files)


def documents(tree):
    return sorted(p for p in tree.files if p == README or (p.startswith(DOCS) and p.endswith(".md")))


def backticked(text):
    """(line number, backticked text) for each inline code span and each line of a fenced block."""
    found = []
    prose = []  # the lines outside fenced blocks, blanked inside them so that numbers stay
    fenced = False
    for number, line in enumerate(text.split("\n"), 1):
        if FENCE.match(line):
            fenced = not fenced
            prose.append("")
        elif fenced:
            found.append((number, line.strip()))
            prose.append("")
        else:
            prose.append(line)
    outside = "\n".join(prose)
    for span in CODE_SPAN.finditer(outside):
        found.append((outside.count("\n", 0, span.start()) + 1, " ".join(span.group(2).split())))
    return sorted(found)


def words_to_look_at(text):
    """The words of backticked text that could be paths: the text itself, or the programs of
    a command line."""
    if not text or " " not in text:
        return [text] if text else []
    words = []
    for command in COMMAND_SEPARATOR.split(text):
        parts = [p for p in command.split() if not ASSIGNMENT.match(p)]
        if parts:
            words.append(parts[0])
    return words


def is_path(word):
    return bool(PATH_WORD.match(word)) and ("/" in word or word.endswith(SOURCE_SUFFIXES))


def problem_with(word, tree):
    """Why a path is not in the tree, or None."""
    if word.startswith(NOT_LOOKED_AT):
        return None
    if "/" not in word:
        return None if word in tree.names else "no file of the tree has this name"
    if "<" in word:
        before = word[:word.index("<")]
        folder = before[:before.rfind("/") + 1] if "/" in before else ""
        return None if not folder or tree.holds(folder) else f"its folder {folder} is not in the tree"
    if "*" in word:
        return None if tree.matches(word) else "no file of the tree matches it"
    if tree.holds(word):
        return None
    return "no folder of that name is in the tree" if word.endswith("/") else "it is not in the tree"


def link_problem(document, target, tree):
    if re.match(r"^[a-z]+:", target) or target.startswith("#"):
        return None
    path = target.split("#", 1)[0]
    resolved = os.path.normpath(os.path.join(os.path.dirname(document), path)).replace(os.sep, "/")
    if tree.holds(resolved + ("/" if path.endswith("/") else "")):
        return None
    return "the link's target is not in the tree"


def check(root):
    tree = Tree(root)
    problems = []
    docs = documents(tree)
    if README not in docs:
        return [f"{README}: missing"], 0, 0
    paths = 0
    for document in docs:
        with open(os.path.join(root, document), encoding="utf-8") as source:
            text = source.read()
        lines = text.count("\n") + (0 if text.endswith("\n") or not text else 1)
        if document == README and lines > README_LINE_LIMIT:
            problems.append(f"{README}: {lines} lines, more than {README_LINE_LIMIT}; move the detail into {DOCS}")
        for number, code in backticked(text):
            for word in words_to_look_at(code):
                if not is_path(word):
                    continue
                paths += 1
                why = problem_with(word, tree)
                if why:
                    problems.append(f"{document}:{number}: `{word}`: {why}")
        for number, line in enumerate(text.split("\n"), 1):
            for link in LINK.finditer(line):
                why = link_problem(document, link.group(1), tree)
                if why:
                    problems.append(f"{document}:{number}: ({link.group(1)}): {why}")
    return problems, len(docs), paths


def main(arguments):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--root", required=True)
    options = parser.parse_args(arguments)
    problems, docs, paths = check(os.path.abspath(options.root))
    for problem in problems:
        print(problem)
    if problems:
        print(f"document check: {len(problems)} problem(s)")
        return 1
    print(f"document check: {docs} documents name {paths} paths, all in the tree; "
          f"{README} within {README_LINE_LIMIT} lines")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
