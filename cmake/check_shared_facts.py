#!/usr/bin/env python3
"""Checks that the facts the game shares are declared once, in their homes.

A game type, a driver kind, the number of wheels, players or ports, a text style, a texture's
colour mode, the runtime's accessors in the game's namespace and the three-float value type mean
the same in every game folder; each is declared in one header and included. A copy in a source
can drift from its home, and its file-local name is what keeps that source out of the unity
batches.

The check fails, naming the file and line, on
  - a definition, in a game file other than its home, of a name from the table below: the
    shared constants (and the names their copies went by), the helpers with an existing home
    (`Vec3` and its readers, `write_s16`, `game_type`) and the runtime's own constants. A member
    of a named group of constants (`namespace pak_screen_page { ... kPorts ... }` inside the
    game's namespace) is written qualified and is its group's, not a copy;
  - a `using runtime::` declaration or `using namespace runtime` in a game file other than
    game/shared_facts/runtime_access.h, which names the runtime's accessors for the whole game.

    check_shared_facts.py --root <source tree>
"""

import argparse
import re
import sys

from tree_files import tree_files

GAME = "game/"
SOURCE_SUFFIXES = (".h", ".hpp", ".inc", ".c", ".cc", ".cpp")
RUNTIME_NAMES_HOME = "game/shared_facts/runtime_access.h"

GAME_TYPES = "game/shared_facts/game_types.h"
DRIVERS = "game/shared_facts/driver_kinds.h"
WHEELS = "game/shared_facts/wheels.h"
PLAYERS = "game/shared_facts/players_and_ports.h"
TEXT = "game/shared_facts/text_styles.h"
TEXTURES = "game/shared_facts/texture_formats.h"
VEC3 = "game/core_services/vec3_values.h"
RUNTIME = "the runtime's guest memory header (runtime/base/guest_memory.h)"

# Shared constant -> (its home, the name it has there). A name that differs from its home's is
# one a copy went by: the fact is the same, the home's name is the one to use.
CONSTANTS = {
    "kGameTypeTimeTrial": (GAME_TYPES, "kGameTypeTimeTrial"),
    "kGameTypeSeries": (GAME_TYPES, "kGameTypeSeries"),
    "kGameTypeEvents": (GAME_TYPES, "kGameTypeEvents"),
    "kGameTypePath": (GAME_TYPES, "kGameTypePath"),
    "kGameTypeSides": (GAME_TYPES, "kGameTypeSides"),
    "kGameTypePlayback": (GAME_TYPES, "kGameTypeTimeTrial"),
    "kGameTypeSpectator": (GAME_TYPES, "kGameTypeTimeTrial"),
    "kEntrantsType": (GAME_TYPES, "kGameTypeSeries"),
    "kGameTypeStunts": (GAME_TYPES, "kGameTypeEvents"),
    "kGameTypeFive": (GAME_TYPES, "kGameTypePath"),
    "kGameTypeArena": (GAME_TYPES, "kGameTypeSides"),
    "kGameTypeMines": (GAME_TYPES, "kGameTypeSides"),
    "kComputerDriver": (DRIVERS, "kComputerDriver"),
    "kPlayerDriver": (DRIVERS, "kPlayerDriver"),
    "kPlayerDriven": (DRIVERS, "kPlayerDriver"),
    "kWheels": (WHEELS, "kWheels"),
    "kRearLeft": (WHEELS, "kRearLeft"),
    "kRearRight": (WHEELS, "kRearRight"),
    "kMaxPlayers": (PLAYERS, "kMaxPlayers"),
    "kPorts": (PLAYERS, "kPorts"),
    "kPortCount": (PLAYERS, "kPorts"),
    "kMaxControllers": (PLAYERS, "kPorts"),
    "kTitleFont": (TEXT, "kTitleFont"),
    "kPlainColour": (TEXT, "kPlainColour"),
    "kPlayerMessage": (TEXT, "kPlayerMessage"),
    "kIntensityFormat": (TEXTURES, "texture_format::kIntensity"),
    "kIntensityAlphaFormat": (TEXTURES, "texture_format::kIntensityAlpha"),
    "kRamEnd": (RUNTIME, "runtime::kGuestRamEnd"),
    "kKseg0": (RUNTIME, "runtime::kGuestMemoryBase"),
}

# Shared types and helpers: name -> (its home, the pattern of a definition).
HELPERS = {
    "Vec3": (VEC3, re.compile(r"\bstruct\s+Vec3\s*\{")),
    "read_vec3": (VEC3, re.compile(r"\bVec3\s+read_vec3\s*\([^;{]*\)\s*\{")),
    "write_vec3": (VEC3, re.compile(r"\bvoid\s+write_vec3\s*\([^;{]*\bVec3\b[^;{]*\)\s*\{")),
    "write_s16": (RUNTIME, re.compile(r"\bvoid\s+write_s16\s*\([^;{]*\)\s*\{")),
    "game_type": (GAME_TYPES, re.compile(r"\b[\w:]+\s+game_type\s*\([^;{]*\)\s*\{")),
}

CONSTANT = re.compile(r"\b(?:constexpr|const)\b[^;=(){}]*?\b(" + "|".join(CONSTANTS) + r")\s*(?:\[[^\]]*\]\s*)?(?:=|\{)")
RUNTIME_USING = re.compile(r"\busing\s+(?:runtime::|namespace\s+runtime\b)")
NAMESPACE_OPEN = re.compile(r"\bnamespace(?:\s+([\w:]+))?\s*\{")


def without_comments_and_strings(text):
    """The text with comments blanked and string literals emptied, line breaks kept."""
    out = []
    i = 0
    n = len(text)
    while i < n:
        if text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            end = n if j < 0 else j + 2
            out.append("\n" * text.count("\n", i, end))
            i = end
        elif text[i] == '"' or (text[i] == "'" and not (i > 0 and text[i - 1].isalnum())):
            quote = text[i]
            j = i + 1
            while j < n and text[j] != quote and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(quote + quote)
            i = j + 1
        else:
            out.append(text[i])
            i += 1
    return "".join(out)


def group_spans(text):
    """The spans of named namespaces opened inside another namespace: groups of constants that
    their users write qualified."""
    spans = []
    stack = []  # per open brace: "namespace", "group" or "other"
    namespace_at = {m.end() - 1: m.group(1) for m in NAMESPACE_OPEN.finditer(text)}
    for m in re.finditer(r"[{}]", text):
        i = m.start()
        if m.group() == "{":
            if i in namespace_at:
                inside = any(kind in ("namespace", "group") for kind, _ in stack)
                kind = "group" if namespace_at[i] and inside else "namespace"
            else:
                kind = "other"
            stack.append((kind, i))
        elif stack:
            kind, start = stack.pop()
            if kind == "group":
                spans.append((start, i))
    return spans


def line_of(text, position):
    return text.count("\n", 0, position) + 1


def check_file(path, raw):
    problems = []
    text = without_comments_and_strings(raw)
    groups = group_spans(text)
    for m in CONSTANT.finditer(text):
        name = m.group(1)
        home, canonical = CONSTANTS[name]
        if path == home or any(start < m.start(1) < end for start, end in groups):
            continue
        same = f"`{canonical}`" if canonical == name else f"`{canonical}` (the same fact)"
        problems.append(f"{path}:{line_of(text, m.start(1))}: {name} is shared: use {same} from {home}")
    for name, (home, pattern) in HELPERS.items():
        if path == home:
            continue
        for m in pattern.finditer(text):
            problems.append(f"{path}:{line_of(text, m.start())}: a copy of {name}: use the one in {home}")
    if path != RUNTIME_NAMES_HOME:
        for m in RUNTIME_USING.finditer(text):
            problems.append(f"{path}:{line_of(text, m.start())}: the runtime's names are brought into the game "
                            f"once, by {RUNTIME_NAMES_HOME}: include it instead")
    return problems


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    arguments = parser.parse_args()
    files = [f for f in tree_files(arguments.root) if f.startswith(GAME) and f.endswith(SOURCE_SUFFIXES)]
    problems = []
    for path in files:
        with open(f"{arguments.root}/{path}", encoding="utf-8", errors="replace") as source:
            problems += check_file(path, source.read())
    for problem in problems:
        print(problem)
    print(f"shared facts check: {len(files)} game files; {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
