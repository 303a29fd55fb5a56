#!/usr/bin/env python3
"""The layer check on small fixture trees: a clean tree passes, and each kind of upward edge
fails with the file and line that makes it.

    check_layers_test.py <path of check_layers.py>
"""

import os
import subprocess
import sys
import tempfile
import unittest

CHECK = None  # set from the command line

BASE_HEADER = "source/runtime/core/base/include/runtime/base/guest_memory.h"
OS_HEADER = "source/runtime/guestos/os/include/runtime/os/message_queue.h"
START_PRIVATE = "source/runtime/core/start/src/mod_registry.h"

# A tree that keeps its layers: each layer includes only what lies below it, a layer's own
# private header is included from its own sources, and tests include what they like.
CLEAN_TREE = {
    "platform/include/platform/digest.h": "#pragma once\n",
    BASE_HEADER: '#pragma once\n#include "platform/digest.h"\n',
    "source/runtime/core/base/src/guest_memory.cpp": '#include "runtime/base/guest_memory.h"\n',
    OS_HEADER: '#pragma once\n#include "runtime/base/guest_memory.h"\n',
    START_PRIVATE: '#pragma once\n#include "runtime/os/message_queue.h"\n',
    "source/runtime/core/start/src/mod_registry.cpp": '#include "mod_registry.h"\n#include <vector>\n',
    "source/runtime/core/start/stand_ins/mod_loading.cpp": '#include "mod_registry.h"\n',
    "game/system/scheduler.h": '#pragma once\n#include "runtime/os/message_queue.h"\n',
    # The game program's entry, a program's file in port/, starts the play trace, which uses the port.
    "port/game_entry.cpp": ('#include "game/system/scheduler.h"\n#include "release_digests.h"\n'
                            '#include "port/play_trace/play_trace.h"\n'),
    "port/play_trace/play_trace.h": '#pragma once\n#include "port/renderer_context.cpp"\n',
    "tests/port/game_entry_test.cpp": '#include "port/game_entry.cpp"\n#include "runtime/base/guest_memory.h"\n',
    # The renderer's folders, each using only those below it.
    "lantern/src/common/timing.h": '#pragma once\n#include "platform/digest.h"\n',
    "lantern/src/hle/render_state.h": '#pragma once\n#include "lantern/src/common/timing.h"\n',
    "lantern/src/gpu/present_queue.h": '#pragma once\n#include "lantern/src/hle/render_state.h"\n',
    "lantern/src/inspector/debugger_inspector.h": '#pragma once\n#include "lantern/src/gpu/present_queue.h"\n',
    "lantern/src/app/application.cpp": ('#include "lantern/src/gpu/present_queue.h"\n#include "lantern/src/common/timing.h"\n'
                                        '#include "lantern/src/inspector/debugger_inspector.h"\n'),
    "port/renderer_context.cpp": '#include "lantern/src/app/application.cpp"\n',
    # The game's folders, each using only those below it; the system header above stands for
    # the system layer.
    "game/symbols/main_section_globals.h": '#pragma once\n#include "runtime/os/message_queue.h"\n',
    "game/core_services/vehicle_records.h": '#pragma once\n#include "game/symbols/main_section_globals.h"\n',
    "game/core_services/heap.cpp": '#include "game/system/scheduler.h"\n#include "game/core_services/vehicle_records.h"\n',
    "game/system_services/pak_ports.h": '#pragma once\n#include "game/core_services/vehicle_records.h"\n',
    "game/world/frame_pacing.cpp": '#include "game/system_services/pak_ports.h"\n#include "game/system/scheduler.h"\n',
    "game/sections/section_table.cpp": '#include "game/world/frame_pacing.cpp"\n',
}

CLEAN_LINKS = [
    ("velkor_platform", "platform", ["Threads::Threads"]),
    ("velkor_runtime_base", "source/runtime/core/base", ["velkor_platform"]),
    ("velkor_runtime_os", "source/runtime/guestos/os", ["velkor_runtime_base"]),
    ("velkor_runtime_start", "source/runtime/core/start", ["velkor_runtime_os", "$<LINK_ONLY:velkor_platform>"]),
    ("velkor_game_symbols", "game/symbols", ["velkor_runtime_os"]),
    ("velkor_game_system", "game/system", ["velkor_game_symbols", "velkor_runtime_os"]),
    ("velkor_game_core_services", "game/core_services", ["velkor_game_system"]),
    ("velkor_game_system_services", "game/system_services", ["velkor_game_core_services", "velkor_game_system"]),
    ("velkor_game_world", "game/world", ["velkor_game_system_services"]),
    ("velkor_game_sections", "game/sections", ["velkor_game_world", "velkor_game_core_services"]),
    ("velkor_imgui", "lantern", ["SDL2::SDL2"]),
    ("velkor_lantern_common", "lantern/src/common", ["velkor_platform"]),
    ("velkor_lantern_hle", "lantern/src/hle", ["velkor_lantern_common", "velkor_runtime_base"]),
    ("velkor_lantern_gpu", "lantern/src/gpu", ["velkor_lantern_hle"]),
    ("velkor_lantern_inspector", "lantern/src/inspector", ["velkor_lantern_gpu", "velkor_imgui"]),
    ("velkor_lantern_app", "lantern/src/app", ["velkor_lantern_inspector", "velkor_imgui"]),
    ("velkor_lantern", "lantern/src/app", ["velkor_lantern_app"]),
    ("velkor_port", "port", ["velkor_game_sections", "velkor_runtime_start", "velkor_lantern"]),
    ("velkor_play_trace", "port/play_trace", ["velkor_port"]),
    ("velkor_port_entry", "port", ["velkor_port", "velkor_play_trace"]),
    ("port_tests", "tests/port", ["velkor_port", "GTest::gtest"]),
]


def run_check(files, links=None):
    """Writes the fixture tree (and link graph), runs the check; (exit status, output)."""
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as out:
                out.write(text)
        command = [sys.executable, CHECK, "--root", root]
        if links is not None:
            graph = os.path.join(root, "link_graph.txt")
            with open(graph, "w", encoding="utf-8") as out:
                for name, folder, linked in links:
                    out.write(f"{name}\t{os.path.join(root, folder)}\t{';'.join(linked)}\n")
            command += ["--link-graph", graph]
        result = subprocess.run(command, capture_output=True, text=True)
        return result.returncode, result.stdout + result.stderr


def with_file(path, text):
    tree = dict(CLEAN_TREE)
    tree[path] = text
    return tree


class LayerCheck(unittest.TestCase):
    def test_a_tree_that_keeps_its_layers_passes(self):
        status, output = run_check(CLEAN_TREE, CLEAN_LINKS)
        self.assertEqual(status, 0, output)
        self.assertIn("keep their layers", output)

    def test_each_upward_include_fails_at_its_file_and_line(self):
        cases = [
            ("the runtime includes the game", "source/runtime/core/base/src/fatal_exit.cpp",
             '#include <cstdio>\n\n#include "game/system/scheduler.h"\n', 3, "of game, above runtime base"),
            ("a runtime layer includes a higher one", "source/runtime/core/base/src/exit_flag.cpp",
             '#include "runtime/os/message_queue.h"\n', 1, "of runtime OS services, above runtime base"),
            ("the game includes the port", "game/system/boot.cpp",
             '#include "runtime/base/guest_memory.h"\n#include "port/renderer_context.cpp"\n', 2, "of port, above game"),
            ("the port includes the play trace", "port/native_input.cpp",
             '#include "port/play_trace/play_trace.h"\n', 1, "of play trace, above port"),
            ("the play trace includes the game program's entry", "port/play_trace/lockstep_run.cpp",
             '#include "port/game_entry.cpp"\n', 1, "of programs, above play trace"),
            ("platform includes the runtime", "platform/posix/digest.cpp",
             '#include "runtime/base/guest_memory.h"\n', 1, "above platform"),
            ("a runtime header by its source path", "port/audio_output.cpp",
             f'#include "{OS_HEADER}"\n', 1, "never by their path under source/"),
            ("a private header from another layer", "source/runtime/guestos/os/src/timers.cpp",
             '\n#include "../../../core/start/src/mod_registry.h"\n', 2, "private header of the runtime start"),
            ("a private header from a test", "tests/runtime/mod_registry_test.cpp",
             '#include "../../source/runtime/core/start/src/mod_registry.h"\n', 1, "private header"),
        ]
        for what, path, text, line, message in cases:
            with self.subTest(what):
                status, output = run_check(with_file(path, text))
                self.assertEqual(status, 1, output)
                self.assertIn(f"{path}:{line}: ", output)
                self.assertIn(message, output)

    def test_an_include_up_the_order_of_a_layers_folders_fails_at_its_file_and_line(self):
        cases = [
            ("the interpreter includes the application", "lantern/src/hle/rsp.cpp",
             '#include "lantern/src/hle/render_state.h"\n#include "lantern/src/app/application.cpp"\n', 2,
             "of lantern/src/app/, above lantern/src/hle/ in the order of lantern's folders"),
            ("the bottom includes the GPU half", "lantern/src/common/timing.cpp",
             '#include "../gpu/present_queue.h"\n', 1, "of lantern/src/gpu/, above lantern/src/common/"),
            ("the GPU half includes the inspector", "lantern/src/gpu/present_queue.cpp",
             '#include "lantern/src/inspector/debugger_inspector.h"\n', 1,
             "of lantern/src/inspector/, above lantern/src/gpu/"),
            ("the inspector includes the application", "lantern/src/inspector/inspector.cpp",
             '#include "lantern/src/app/application.cpp"\n', 1, "of lantern/src/app/, above lantern/src/inspector/"),
            ("the core services include the world", "game/core_services/vehicle_parts.cpp",
             '#include "game/core_services/vehicle_records.h"\n#include "game/world/frame_pacing.cpp"\n', 2,
             "of game/world/, above game/core_services/ in the order of game's folders"),
            ("the system layer includes a record layout of the core services", "game/system/boot.cpp",
             '#include "../core_services/vehicle_records.h"\n', 1,
             "of game/core_services/, above game/system/ in the order of game's folders"),
            ("the interface folder includes one above it", "game/ui/text_draw.cpp",
             '#include "game/core_services/vehicle_records.h"\n#include "game/system_services/pak_ports.h"\n', 2,
             "of game/system_services/, above game/ui/ in the order of game's folders"),
            ("the world includes the section table", "game/world/frame_start.cpp",
             '#include "game/sections/section_table.cpp"\n', 1, "of game/sections/, above game/world/"),
        ]
        for what, path, text, line, message in cases:
            with self.subTest(what):
                status, output = run_check(with_file(path, text), CLEAN_LINKS)
                self.assertEqual(status, 1, output)
                self.assertIn(f"{path}:{line}: ", output)
                self.assertIn(message, output)
                self.assertIn("1 problem(s)", output)

    def test_a_folder_the_games_order_does_not_know_fails(self):
        status, output = run_check(with_file("game/racing/lap_times.cpp", '#include "game/system/scheduler.h"\n'))
        self.assertEqual(status, 1, output)
        self.assertIn("game/racing/lap_times.cpp:1: belongs to no folder of game's order", output)

    def test_a_link_up_the_order_of_a_layers_folders_fails_at_the_librarys_line(self):
        cases = [
            ("velkor_lantern_dumps", "lantern/src/hle", ["velkor_lantern_common", "velkor_lantern_app"],
             "velkor_lantern_dumps links velkor_lantern_app of lantern/src/app/, above lantern/src/hle/ in the order "
             "of lantern's folders"),
            ("velkor_game_vehicle_effects", "game/core_services", ["velkor_game_system", "velkor_game_world"],
             "velkor_game_vehicle_effects links velkor_game_world of game/world/, above game/core_services/ in the "
             "order of game's folders"),
        ]
        for name, folder, linked, message in cases:
            with self.subTest(name):
                links = CLEAN_LINKS + [(name, folder, linked)]
                status, output = run_check(CLEAN_TREE, links)
                self.assertEqual(status, 1, output)
                self.assertIn(f"link_graph.txt:{len(links)}: {message}", output)
                self.assertIn("1 problem(s)", output)

    def test_a_file_outside_every_layer_fails(self):
        status, output = run_check(with_file("source/elsewhere/thing.cpp", "int x;\n"))
        self.assertEqual(status, 1, output)
        self.assertIn("source/elsewhere/thing.cpp:1: belongs to no layer", output)

    def test_a_link_cycle_fails_and_names_it(self):
        links = CLEAN_LINKS + [("velkor_a", "game/a", ["velkor_b"]), ("velkor_b", "game/b", ["velkor_a"])]
        status, output = run_check(CLEAN_TREE, links)
        self.assertEqual(status, 1, output)
        self.assertIn("link in a cycle: velkor_a -> velkor_b -> velkor_a", output)

    def test_a_library_linking_a_higher_layer_fails(self):
        cases = [
            ("velkor_runtime_os", "velkor_runtime_start",
             "velkor_runtime_os (runtime OS services) links velkor_runtime_start (runtime start)"),
            ("velkor_port", "velkor_play_trace", "velkor_port (port) links velkor_play_trace (play trace)"),
        ]
        for name, above, message in cases:
            with self.subTest(name):
                links = [(n, f, l + [above] if n == name else l) for n, f, l in CLEAN_LINKS]
                status, output = run_check(CLEAN_TREE, links)
                self.assertEqual(status, 1, output)
                self.assertIn(message, output)


if __name__ == "__main__":
    CHECK = os.path.abspath(sys.argv.pop(1))
    unittest.main()
