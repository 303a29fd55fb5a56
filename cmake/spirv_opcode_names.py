#!/usr/bin/env python3
"""Writes the SPIR-V opcode names of the installed grammar as a C++ table.

Usage: spirv_opcode_names.py <spirv.core.grammar.json> <output header>
"""
import json
import sys


def main():
    grammar_path, output_path = sys.argv[1], sys.argv[2]
    with open(grammar_path, encoding="utf-8") as grammar_file:
        grammar = json.load(grammar_file)
    names = {}
    for instruction in grammar["instructions"]:
        names.setdefault(instruction["opcode"], instruction["opname"])
    lines = [
        "// Generated from the SPIR-V grammar at build time; do not edit.",
        "#pragma once",
        "#include <cstdint>",
        "",
        "namespace Lantern::spirv_names {",
        "",
        "struct OpcodeName {",
        "    uint32_t opcode;",
        "    const char* name;",
        "};",
        "",
        "inline constexpr OpcodeName OpcodeNames[] = {",
    ]
    for opcode in sorted(names):
        lines.append(f'    {{{opcode}, "{names[opcode]}"}},')
    lines += ["};", "", "}  // namespace Lantern::spirv_names", ""]
    with open(output_path, "w", encoding="utf-8") as output:
        output.write("\n".join(lines))


if __name__ == "__main__":
    main()
