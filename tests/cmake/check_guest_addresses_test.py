#!/usr/bin/env python3
"""The guest-address check on small fixture trees: a clean tree passes, and a literal outside
the homes or an address or name declared twice in them fails with the file and line.

    check_guest_addresses_test.py <path of check_guest_addresses.py>
"""

import sys
import unittest

sys.dont_write_bytecode = True  # no cache files beside the sources
import check_fixture  # noqa: E402  (beside this file)

CHECK = None  # set from the command line

ROUTINES = "game/symbols/main_section_routines.h"
GLOBALS = "game/symbols/main_section_globals.h"

# A tree that keeps every guest address in its home: the game names them, comments may mention
# them, numbers that are no guest address are free, and the runtime declares its own.
CLEAN_TREE = {
    ROUTINES: ("#pragma once\n#include <cstdint>\n\nnamespace game::routine {\n\n"
               "inline constexpr std::uint32_t mem_alloc = 0x80097470u;\n"
               "inline constexpr std::uint32_t mem_free = 0x800960D4u;\n\n}  // namespace game::routine\n"),
    GLOBALS: ("#pragma once\n#include \"game/symbols/guest_global.h\"\n\nnamespace game {\n\n"
              "inline constexpr GuestGlobal g_heap_list{0x801527C8u, 4, \"g_heap_list\"};\n"
              "inline constexpr std::uint32_t kTables[2] = {0x8011B898u, 0x8011BFE8u};\n\n"
              "}  // namespace game\n\nnamespace game::arctangent_constants {\n"
              "inline constexpr std::uint32_t kCoefficients = 0x801238C0u;\n}  // namespace game::arctangent_constants\n"),
    "game/symbols/first_overlay_routines.h": ("namespace game::routine {\ninline constexpr std::uint32_t fe_title = "
                                              "0x8038F454u;\n}  // namespace game::routine\n"),
    "game/symbols/second_overlay_routines.h": ("namespace game::routine {\ninline constexpr std::uint32_t "
                                               "overlay_b_entry = 0x8038F454u;\n}  // namespace game::routine\n"),
    "source/runtime/core/base/include/runtime/base/guest_memory.h": (
        "// Guest address 0x80000000 + x lives at host rdram + x.\n"
        "inline constexpr std::uint32_t kGuestMemoryBase = 0x80000000u;\n"),
    "game/core_services/heap.cpp": ('#include "game/symbols/main_section_routines.h"\n'
                                    "// mem_alloc (0x80097470) takes the lock.\n"
                                    "const Row kRows[] = {{routine::mem_alloc, mem_alloc, 0}};\n"
                                    "constexpr std::uint32_t kFill = 0x7FFF0BADu, kTop = 1u << 31, kWide = "
                                    "0x8000000000000000ull, kRom = 0xB0000000u;\n"),
    "tests/game/core_services/heap_test.cpp": "constexpr std::uint32_t kFake = 0x80200000u;\n",
    "bench/heap_bench.cpp": "constexpr std::uint32_t kFake = 0x80200000u;\n",
}


def run_check(files):
    """Writes the fixture tree, runs the check; (exit status, output)."""
    return check_fixture.run_check(CHECK, files)


def with_file(path, text):
    tree = dict(CLEAN_TREE)
    tree[path] = text
    return tree


class GuestAddressCheck(unittest.TestCase):
    def test_a_tree_that_keeps_its_addresses_home_passes(self):
        status, output = run_check(CLEAN_TREE)
        self.assertEqual(status, 0, output)
        self.assertIn("each declared once", output)

    def test_a_literal_outside_the_homes_fails_at_its_file_and_line(self):
        cases = [
            ("a call by number in game code", "game/render/frame_render.cpp",
             "void f() {\n    call(0x800FD464u);\n}\n", 2, "0x800FD464u"),
            ("a row of the port's hook table", "port/guest_hooks/hook_table.cpp",
             "// hooks\n\nconst Row kHooks[] = {\n    {0x800C9AE0u, hook, 0},\n};\n", 4, "0x800C9AE0u"),
            ("a copy in a header, lower case, no suffix", "game/flow/flow_routines.h",
             "inline constexpr std::uint32_t kMemAlloc = 0x80097470;\n", 1, "0x80097470"),
            ("the runtime outside its homes", "source/runtime/guestos/os/src/completion_dependency.cpp",
             "\n\nconstexpr std::uint32_t kSite = 0x80096130u;\n", 3, "0x80096130u"),
            ("the renderer", "lantern/src/hle/rsp.cpp", "bool direct(std::uint32_t a) { return a & 0x80000000u; }\n",
             1, "0x80000000u"),
            ("a number in a string", "port/guest_hooks/startup_queue_checks.cpp",
             'void f() { std::puts("code at 0x800E7808"); }\n', 1, "0x800E7808"),
            ("after a block comment that closes", "game/world/frame_start.cpp",
             "/* the lists\n   0x8002E528 */ constexpr std::uint32_t kList = 0x8002E4A0u;\n", 2, "0x8002E4A0u"),
        ]
        for name, path, text, line, literal in cases:
            with self.subTest(name):
                status, output = run_check(with_file(path, text))
                self.assertEqual(status, 1, output)
                self.assertIn(f"{path}:{line}: guest address {literal} outside its home", output)
                self.assertEqual(output.count("outside its home"), 1, output)

    def test_an_address_declared_again_in_a_second_home_file_fails(self):
        tree = with_file("game/symbols/boot_segment_globals.h",
                         "namespace game {\n\ninline constexpr std::uint32_t kHeapListWord = 0x801527C8u;\n"
                         "}  // namespace game\n")
        status, output = run_check(tree)
        self.assertEqual(status, 1, output)
        self.assertIn("game/symbols/main_section_globals.h:6: guest address 0x801527C8 is declared again", output)
        self.assertIn("first at game/symbols/boot_segment_globals.h:3", output)

    def test_an_address_the_runtime_declares_may_not_be_declared_by_the_game(self):
        tree = dict(CLEAN_TREE)
        tree["source/runtime/guestos/entries/include/runtime/entries/os_entry_addresses.h"] = (
            "namespace guestos::os_address {\ninline constexpr std::uint32_t kMemAlloc = 0x80097470u;\n}\n")
        status, output = run_check(tree)
        self.assertEqual(status, 1, output)
        self.assertIn("guest address 0x80097470 is declared again", output)

    def test_a_name_declared_twice_in_one_namespace_fails_and_in_two_namespaces_passes(self):
        twice = CLEAN_TREE[ROUTINES].replace("mem_free = 0x800960D4u", "mem_alloc = 0x800960D4u")
        status, output = run_check(with_file(ROUTINES, twice))
        self.assertEqual(status, 1, output)
        self.assertIn(f"{ROUTINES}:7: mem_alloc is declared again (first at {ROUTINES}:6)", output)

        elsewhere = CLEAN_TREE[GLOBALS] + ("namespace game::trigonometry_constants {\n"
                                          "inline constexpr std::uint32_t kCoefficients = 0x80123900u;\n}\n")
        status, output = run_check(with_file(GLOBALS, elsewhere))
        self.assertEqual(status, 0, output)

    def test_the_two_overlays_may_share_an_address_but_a_resident_section_may_not(self):
        status, output = run_check(CLEAN_TREE)  # both overlays declare 0x8038F454
        self.assertEqual(status, 0, output)
        tree = with_file("game/symbols/boot_segment_routines.h", "inline constexpr std::uint32_t again = 0x8038F454u;\n")
        status, output = run_check(tree)
        self.assertEqual(status, 1, output)
        self.assertIn("game/symbols/first_overlay_routines.h:2: guest address 0x8038F454 is declared again", output)
        self.assertIn("first at game/symbols/boot_segment_routines.h:1", output)

if __name__ == "__main__":
    CHECK = sys.argv.pop(1)
    unittest.main()
