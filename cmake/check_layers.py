#!/usr/bin/env python3
"""Checks that the source tree keeps its layers.

Every folder of the tree belongs to one layer, and a layer may include and link only the
layers below it:

    platform < runtime base < recompiler < RSP < OS services < hardware blocks < OS entries
             < mod system < runtime start < game, lantern, tools/shared < port < play trace
             < programs
    platform < render-interface < game, lantern, tools/shared
    third_party (vendored sources) < recompiler and RSP, the layers that may use it
    tests, bench and fuzz may include anything.

Some layers also order their own folders (SUBLAYERS): inside such a layer a folder may include
and link only itself and the folders before it, so that, say, the renderer's interpreter never
reaches up into its application, nor the game's core services into its world.

The check fails, naming the file and line, on an include that points up that order, on an
include of a path that starts with "source/" (runtime headers are reached only through a
layer's include/ folder, as "runtime/<layer>/x.h"), and on a runtime layer's private header
(anything outside its include/ folder) included from elsewhere. Given the link graph that the
build writes at configure time (--link-graph), it also fails on a cycle among the project's
libraries and on a library that links one above it, naming the graph's line of that library.

    check_layers.py --root <source tree> [--link-graph <file>] [--exclude <folder>]...
"""

import argparse
import os
import re
import sys

from tree_files import tree_files

RUNTIME_LAYERS = [
    ("source/runtime/core/base/", "runtime base"),
    ("source/runtime/recompiler/", "runtime recompiler"),
    ("source/NativeRsp/", "runtime RSP"),
    ("source/runtime/guestos/os/", "runtime OS services"),
    ("source/runtime/guestos/hardware/", "runtime hardware"),
    ("source/runtime/guestos/entries/", "runtime OS entries"),
    ("source/runtime/mods/", "runtime mods"),
    ("source/runtime/core/start/", "runtime start"),
]

# The game program's own files in port/: its entry, which assembles the port and starts the play
# trace, and its main. They are the program's, above the port and its play trace; so are the
# targets made of them.
PROGRAM_FILES_IN_PORT = ["port/game_entry.", "port/main.cpp"]
PROGRAM_TARGETS_IN_PORT = ["velkor_port_entry", "VelkorWindowsLantern"]

# Folder prefixes, most specific first: a file belongs to the first that starts its path.
FOLDERS = [("platform/", "platform"), ("third_party/", "third_party")] + RUNTIME_LAYERS + [
    ("render-interface/", "render-interface"),
    ("game/", "game"),
    ("lantern/", "lantern"),
    ("tools/shared/", "tools/shared"),
] + [(prefix, "programs") for prefix in PROGRAM_FILES_IN_PORT] + [
    # What only a play run needs, over the product's port, which never reaches it.
    ("port/play_trace/", "play trace"),
    ("port/", "port"),
    ("tools/", "programs"),
    ("tests/", "tests"),
    ("bench/", "bench"),
    ("fuzz/", "fuzz"),
]

RUNTIME = [name for _, name in RUNTIME_LAYERS]
PEERS_ABOVE_RUNTIME = ["game", "lantern", "tools/shared"]

# What each layer may include and link besides itself; None: anything.
MAY_USE = {
    "platform": [],
    "third_party": [],
    "render-interface": ["platform"],
    "game": ["platform", "render-interface"] + RUNTIME,
    "lantern": ["platform", "render-interface"] + RUNTIME,
    "tools/shared": ["platform", "render-interface"] + RUNTIME,
    "port": ["platform", "render-interface"] + RUNTIME + PEERS_ABOVE_RUNTIME,
    "play trace": ["platform", "render-interface"] + RUNTIME + PEERS_ABOVE_RUNTIME + ["port"],
    "programs": ["platform", "render-interface"] + RUNTIME + PEERS_ABOVE_RUNTIME + ["port", "play trace"],
    "tests": None,
    "bench": None,
    "fuzz": None,
}
for index, name in enumerate(RUNTIME):
    MAY_USE[name] = ["platform"] + RUNTIME[:index]
# The live recompiler emits machine code through the vendored emitter, and needs nothing but the
# runtime's base besides.
MAY_USE["runtime recompiler"] = ["runtime base", "third_party"]
MAY_USE["runtime RSP"] += ["third_party"]  # the RSP's block compiler emits its code the same way

# Layers whose folders have an order of their own, bottom first. A file or library of such a
# layer belongs to the folder of the longest prefix that starts its path and may include and
# link only its own folder and those listed before it; one under none of them fails.
SUBLAYERS = {
    # The renderer, in the order its data flows: lantern/ itself holds only the ImGui build, then
    # workers and records, the display-list interpreter, the texture cache, the GPU half, the
    # inspector and the application on top. The GPU half orders its own folders the same way:
    # the shaders, the framebuffers, frame interpolation, the queues, then the GPU half itself
    # that drives them all.
    "lantern": [
        "lantern/",
        "lantern/src/common/",
        "lantern/src/hle/",
        "lantern/src/texture/",
        "lantern/src/gpu/shaders/",
        "lantern/src/gpu/framebuffers/",
        "lantern/src/gpu/interpolation/",
        "lantern/src/gpu/queues/",
        "lantern/src/gpu/",
        "lantern/src/inspector/",
        "lantern/src/app/",
    ],
    # The game, in the direction its routines use each other. Guest code mostly reaches another
    # subsystem through the function table, by guest address, which needs no include; what a
    # folder includes is the record layouts and helpers it shares with those below it. So: the
    # addresses, the facts every folder shares (game types, counts, the runtime's accessors), the
    # system layer, the sound engine that the core services' sound layer drives,
    # the core services with the record layouts many subsystems share, rendering, text and 2D,
    # the system services (pak saves, viewports, start-up), game flow, race support, the vehicle
    # simulation, the world with the race start, the main loop that drives them all each frame,
    # the overlays' code, then the section tables that assemble every folder. The system layer and
    # the system services order their own folders the same way, and each folder itself comes after
    # its sub-folders: it keeps only the row lists that gather theirs for the section table.
    "game": [
        "game/symbols/",
        "game/shared_facts/",
        "game/system/c_library/",
        "game/system/decoders/",
        "game/system/pak_file_system/",
        "game/system/scheduler/",
        "game/system/",
        "game/sound/",
        "game/core_services/",
        "game/render/",
        "game/ui/",
        "game/system_services/memory/",
        "game/system_services/sound_start/",
        "game/system_services/pak_saves/",
        "game/system_services/loading/",
        "game/system_services/track/",
        "game/system_services/views/",
        "game/system_services/scene/",
        "game/system_services/",
        "game/flow/",
        "game/race_support/",
        "game/vehicle_simulation/",
        "game/world/",
        "game/main_loop/",
        "game/gametype_overlay/",  # the second code overlay
        "game/frontend/",  # the first code overlay's screens
        "game/frontend_handlers/",  # the routines its screens reach by pointer
        "game/sections/",
    ],
}

SOURCE_SUFFIXES = (".h", ".hpp", ".inc", ".c", ".cc", ".cpp")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
LINK_ONLY = re.compile(r"^\$<LINK_ONLY:([^>]+)>$")


def layer_of(path):
    """The layer of a path relative to the root, or None."""
    for prefix, name in FOLDERS:
        if path.startswith(prefix):
            return name
    return None


def sublayer_of(layer, path):
    """The position of a path in its layer's own folder order, or None (no order, or no folder)."""
    found = None
    for index, prefix in enumerate(SUBLAYERS.get(layer, [])):
        if path.startswith(prefix) and (found is None or len(prefix) > len(SUBLAYERS[layer][found])):
            found = index
    return found


def sublayer_name(layer, index):
    return SUBLAYERS[layer][index]


def sublayer_problem(layer, source, target):
    """Why a use from folder position `source` to `target` of one layer breaks its order, or None."""
    if layer not in SUBLAYERS or source is None or target is None or target <= source:
        return None
    allowed = ", ".join(sublayer_name(layer, i) for i in range(source + 1))
    return (f"{sublayer_name(layer, target)}, above {sublayer_name(layer, source)} in the order of {layer}'s "
            f"folders (it may use {allowed})")


def runtime_layer_folder(path):
    for prefix, name in RUNTIME_LAYERS:
        if path.startswith(prefix):
            return prefix, name
    return None, None


def is_private(path):
    """A runtime layer's file outside its include/ folder."""
    prefix, _ = runtime_layer_folder(path)
    return prefix is not None and not path.startswith(prefix + "include/")


def source_files(root, excluded):
    files = [f for f in tree_files(root) if f.endswith(SOURCE_SUFFIXES)]
    return [f for f in files if not any(f.startswith(e.rstrip("/") + "/") for e in excluded)]


def include_roots(root):
    roots = ["", "platform/include/", "third_party/sljit/sljit_src/"]
    roots += [prefix + "include/" for prefix, _ in RUNTIME_LAYERS]
    return [os.path.join(root, r) for r in roots]


def resolve(root, roots, includer, quote, text):
    """The included file relative to the root, or None when it is not in the tree."""
    candidates = []
    if quote == '"':
        candidates.append(os.path.join(root, os.path.dirname(includer), text))
        prefix, _ = runtime_layer_folder(includer)
        if prefix is not None:
            candidates.append(os.path.join(root, prefix, "src", text))
    candidates += [os.path.join(r, text) for r in roots]
    for candidate in candidates:
        if os.path.isfile(candidate):
            return os.path.relpath(os.path.normpath(candidate), root).replace(os.sep, "/")
    return None


def check_includes(root, files):
    problems = []
    roots = include_roots(root)
    for path in files:
        layer = layer_of(path)
        if layer is None:
            problems.append(f"{path}:1: belongs to no layer; give its folder a place in cmake/check_layers.py")
            continue
        folder = sublayer_of(layer, path)
        if layer in SUBLAYERS and folder is None:
            problems.append(f"{path}:1: belongs to no folder of {layer}'s order; give its folder a place in "
                            "SUBLAYERS of cmake/check_layers.py")
            continue
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as source:
            for number, line in enumerate(source, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                quote, text = match.groups()
                if text.startswith("source/"):
                    problems.append(f'{path}:{number}: includes "{text}": reach runtime headers as '
                                    '"runtime/<layer>/x.h", never by their path under source/')
                    continue
                target = resolve(root, roots, path, quote, text)
                if target is None:
                    continue
                target_layer = layer_of(target)
                if is_private(target) and runtime_layer_folder(target)[1] != layer:
                    problems.append(f'{path}:{number}: includes "{text}", a private header of the '
                                    f"{target_layer} layer")
                    continue
                allowed = MAY_USE[layer]
                if target_layer == layer:
                    upward = sublayer_problem(layer, folder, sublayer_of(layer, target))
                    if upward:
                        problems.append(f'{path}:{number}: includes "{text}" of {upward}')
                    continue
                if target_layer is None or allowed is None:
                    continue
                if target_layer not in allowed:
                    problems.append(f'{path}:{number}: includes "{text}" of {target_layer}, above {layer} '
                                    f"(it may include {', '.join(allowed) or 'nothing of the project'})")
    return problems


class Library:
    """A target of the link graph: its layer, its place in that layer's folder order, the line that
    describes it and the project's targets it links."""

    def __init__(self, name, folder, line, linked):
        self.layer = "programs" if name in PROGRAM_TARGETS_IN_PORT else layer_of(folder)
        self.folder = sublayer_of(self.layer, folder)
        self.line = line
        self.linked = linked


def read_link_graph(root, graph_file):
    """{target: Library} from the lines "target<TAB>source dir<TAB>a;b;c"."""
    libraries = {}
    with open(graph_file, encoding="utf-8") as graph:
        for number, line in enumerate(graph, 1):
            fields = line.rstrip("\n").split("\t")
            if len(fields) != 3:
                continue
            name, folder, links = fields
            folder = os.path.relpath(folder, root).replace(os.sep, "/") if os.path.isabs(folder) else folder
            linked = []
            for item in links.split(";"):
                only = LINK_ONLY.match(item)
                linked.append(only.group(1) if only else item)
            libraries[name] = Library(name, folder.rstrip("/") + "/", number, linked)
    for library in libraries.values():
        library.linked = [t for t in library.linked if t in libraries]
    return libraries


def find_cycle(graph):
    """One cycle of the graph as a list of names, or None."""
    state = {}
    trail = []

    def visit(name):
        state[name] = "open"
        trail.append(name)
        for linked in graph[name].linked:
            if state.get(linked) == "open":
                return trail[trail.index(linked):] + [linked]
            if linked not in state:
                cycle = visit(linked)
                if cycle:
                    return cycle
        trail.pop()
        state[name] = "done"
        return None

    for name in sorted(graph):
        if name not in state:
            cycle = visit(name)
            if cycle:
                return cycle
    return None


def check_links(root, graph_file):
    graph = read_link_graph(root, graph_file)
    problems = []
    cycle = find_cycle(graph)
    if cycle:
        problems.append(f"{graph_file}:{graph[cycle[0]].line}: the libraries link in a cycle: {' -> '.join(cycle)}")
    for name in sorted(graph):
        library = graph[name]
        allowed = MAY_USE.get(library.layer) if library.layer else None
        if allowed is None:
            continue
        for target in library.linked:
            linked = graph[target]
            where = f"{graph_file}:{library.line}: {name}"
            if linked.layer == library.layer:
                upward = sublayer_problem(library.layer, library.folder, linked.folder)
                if upward:
                    problems.append(f"{where} links {target} of {upward}")
            elif linked.layer and linked.layer not in allowed:
                problems.append(f"{where} ({library.layer}) links {target} ({linked.layer}), a layer above it")
    return problems, len(graph)


def main(arguments):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--root", required=True)
    parser.add_argument("--link-graph")
    parser.add_argument("--exclude", action="append", default=[])
    options = parser.parse_args(arguments)
    root = os.path.abspath(options.root)
    files = source_files(root, options.exclude)
    problems = check_includes(root, files)
    libraries = 0
    if options.link_graph:
        link_problems, libraries = check_links(root, options.link_graph)
        problems += link_problems
    for problem in problems:
        print(problem)
    if problems:
        print(f"layer check: {len(problems)} problem(s)")
        return 1
    print(f"layer check: {len(files)} files and {libraries} libraries keep their layers")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
