#!/usr/bin/env python3
"""Writes recording fakes of Direct3D 12 interfaces from the API's own header: for each interface
named on the command line, a class implementing it (and every interface it derives from) whose
methods note their name in `calls` and return a neutral value (E_NOTIMPL, zero, an empty
record). Tests derive from these and override the few methods whose answers matter.

Usage: make_recording_fakes.py <d3d12.h> <output header> <interface>...

The header declares struct-returning methods twice, by value for some compilers and through an
out pointer for others; both declarations are kept under the header's own conditions."""

import re
import sys

DECLARATION = re.compile(r"\s*virtual\s+(.*?)\s*STDMETHODCALLTYPE\s+(\w+)\s*\((.*)\)\s*=\s*0;", re.S)


def interface_bodies(header):
    """{interface: (base, [lines of its C++ body])}."""
    found = {}
    pattern = re.compile(r"^    (\w+) : public (\w+)\n    \{\n    public:\n(.*?)^    \};", re.S | re.M)
    for match in pattern.finditer(header):
        found[match.group(1)] = (match.group(2), match.group(3).splitlines())
    return found


def body_for(return_type, parameters):
    if return_type == "void":
        return ""
    if return_type == "HRESULT":
        return " return E_NOTIMPL;"
    if return_type.endswith("*") and "RetVal" in parameters:
        return " *RetVal = {}; return RetVal;"
    return " return {};"


def overrides(lines):
    emitted = []
    pending = ""
    for line in lines:
        if line.strip().startswith("#"):
            emitted.append(line.strip())
            continue
        pending += line + "\n"
        if "= 0;" not in pending:
            continue
        match = DECLARATION.match(pending)
        pending = ""
        if not match:
            continue
        return_type, name, parameters = match.group(1).strip(), match.group(2), " ".join(match.group(3).split())
        emitted.append(f"    {return_type} STDMETHODCALLTYPE {name}({parameters}) override {{"
                       f" record(\"{name}\");{body_for(return_type, parameters)} }}")
    return emitted


def chain(interfaces, name):
    names = []
    while name in interfaces:
        names.append(name)
        name = interfaces[name][0]
    return list(reversed(names))


def main():
    header_path, output_path, wanted = sys.argv[1], sys.argv[2], sys.argv[3:]
    with open(header_path, encoding="utf-8") as header:
        interfaces = interface_bodies(header.read())
    out = ["#pragma once", "// Written by make_recording_fakes.py from the Direct3D 12 header; do not edit.",
           '#include "render-interface/d3d12/d3d12_headers.h"', "#include <string>", "#include <vector>",
           "#pragma GCC diagnostic push", '#pragma GCC diagnostic ignored "-Wunused-parameter"',
           "namespace rhi::recording {"]
    for leaf in wanted:
        if leaf not in interfaces:
            sys.exit(f"make_recording_fakes.py: {leaf} is not declared in {header_path}")
        out.append(f"class Recording{leaf} : public {leaf} {{")
        out.append("public:")
        out.append("    std::vector<std::string> calls;")
        out.append("    ULONG references = 1;")
        out.append("    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override {"
                   " record(\"QueryInterface\"); *object = nullptr; return E_NOINTERFACE; }")
        out.append("    ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }")
        out.append("    ULONG STDMETHODCALLTYPE Release() override { return --references; }")
        # Tests derive their own fakes from these and may destroy one through this class.
        out.append(f"    virtual ~Recording{leaf}() = default;")
        for name in chain(interfaces, leaf):
            out.extend(overrides(interfaces[name][1]))
        out.append("protected:")
        out.append("    void record(const char* name) { calls.emplace_back(name); }")
        out.append("};")
    out += ["}  // namespace rhi::recording", "#pragma GCC diagnostic pop", ""]
    with open(output_path, "w", encoding="utf-8") as output:
        output.write("\n".join(out))


if __name__ == "__main__":
    main()
