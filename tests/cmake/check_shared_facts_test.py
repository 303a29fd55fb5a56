#!/usr/bin/env python3
"""The shared-facts check on small fixture trees: a tree that includes its shared facts passes,
and each way of copying one (a constant outside its home, under its own or a copy's name; a
local Vec3, write_s16 or game_type; a using-declaration of the runtime's names) fails with the
file and line.

    check_shared_facts_test.py <path of check_shared_facts.py>
"""

import sys
import unittest

sys.dont_write_bytecode = True  # no cache files beside the sources
import check_fixture  # noqa: E402  (beside this file)

CHECK = None  # set from the command line

SOURCE = "game/vehicle_simulation/wheel_stage.cpp"

# A tree that keeps its facts in their homes: the homes declare them, a source includes and
# uses them, names them in comments and strings, and keeps a group of its own whose member
# shares a shared name's spelling.
CLEAN_TREE = {
    "game/shared_facts/wheels.h": ("#pragma once\n#include <cstdint>\nnamespace game {\n"
                                   "inline constexpr std::uint32_t kWheels = 4;\n}  // namespace game\n"),
    "game/shared_facts/game_types.h": ("#pragma once\nnamespace game {\ninline constexpr std::int32_t kGameTypeSides = 6;\n"
                                       "inline std::int32_t game_type(const std::uint8_t* rdram) { return 0; }\n}\n"),
    "game/shared_facts/runtime_access.h": ("#pragma once\nnamespace game {\nusing runtime::mem_u32;\n"
                                           "using runtime::GuestCall;\n}  // namespace game\n"),
    "game/core_services/vec3_values.h": ("#pragma once\nnamespace game {\nstruct Vec3 {\n    float x, y, z;\n};\n"
                                         "inline Vec3 read_vec3(const std::uint8_t* rdram, std::uint32_t a) {\n"
                                         "    return {};\n}\n}  // namespace game\n"),
    "game/frontend/pak_screen.h": ("#pragma once\nnamespace game {\nnamespace pak_screen_page {\n"
                                   "inline constexpr std::int32_t kPorts = 0;\n}  // namespace pak_screen_page\n}\n"),
    SOURCE: ('#include "game/shared_facts/wheels.h"\n#include "game/shared_facts/runtime_access.h"\n'
             "namespace game {\nnamespace {\n"
             "// constexpr std::uint32_t kWheels = 4; once lived here, like using runtime::mem_u32;\n"
             'const char* kNote = "constexpr std::uint32_t kWheels = 4;";\n'
             "std::uint32_t wheel(std::uint32_t w) { return w < kWheels ? mem_u32(nullptr, w) : 0; }\n"
             "std::int32_t type_of(const std::uint8_t* rdram) { return game_type(rdram); }\n"
             "Vec3 at(const std::uint8_t* rdram) { return read_vec3(rdram, 0); }\n"
             "}  // namespace\n}  // namespace game\n"),
}


def run_check(files):
    return check_fixture.run_check(CHECK, files)


class SharedFactsCheck(unittest.TestCase):
    def test_a_tree_that_includes_its_facts_passes(self):
        status, output = run_check(CLEAN_TREE)
        self.assertEqual(status, 0, output)

    def test_each_copy_of_a_shared_fact_is_named_with_its_line(self):
        body = "namespace game {\nnamespace {\n%s\n}  // namespace\n}  // namespace game\n"
        cases = [
            ("a shared constant copied into a source", "constexpr std::uint32_t kWheels = 4;",
             "kWheels is shared: use `kWheels` from game/shared_facts/wheels.h"),
            ("a copy under the name it went by", "constexpr std::int32_t kGameTypeArena = 6;",
             "kGameTypeArena is shared: use `kGameTypeSides` (the same fact) from game/shared_facts/game_types.h"),
            ("a copy inside a function", "int f() { constexpr std::int32_t kTitleFont = 13; return kTitleFont; }",
             "kTitleFont is shared"),
            ("the runtime's own constant under a local name",
             "constexpr std::uint32_t kRamEnd = runtime::kGuestMemoryBase + runtime::kGuestRamSize;",
             "use `runtime::kGuestRamEnd`"),
            ("a local Vec3", "struct Vec3 {\n    float x, y, z;\n};", "a copy of Vec3"),
            ("a local write_s16", "void write_s16(std::uint8_t* rdram, std::uint32_t a, std::int32_t v) {\n}",
             "a copy of write_s16"),
            ("a local game_type", "std::int32_t game_type(const std::uint8_t* rdram) { return 0; }",
             "a copy of game_type"),
            ("a using-declaration of a runtime name", "using runtime::mem_u32;",
             "brought into the game once, by game/shared_facts/runtime_access.h"),
            ("a using-directive of the runtime", "using namespace runtime;", "brought into the game once"),
        ]
        for what, text, expected in cases:
            with self.subTest(what):
                tree = dict(CLEAN_TREE)
                tree["game/world/copy.cpp"] = "// A copy.\n" + body % text
                status, output = run_check(tree)
                self.assertEqual(status, 1, output)
                self.assertIn("game/world/copy.cpp:4: ", output)
                self.assertIn(expected, output)

    def test_a_second_header_declaring_a_shared_name_fails(self):
        tree = dict(CLEAN_TREE)
        tree["game/frontend/records_tables.h"] = ("#pragma once\nnamespace game {\n"
                                                  "inline constexpr std::uint32_t kWheels = 4;\n}\n")
        status, output = run_check(tree)
        self.assertEqual(status, 1, output)
        self.assertIn("game/frontend/records_tables.h:3: kWheels is shared", output)

    def test_files_outside_the_game_are_not_looked_at(self):
        tree = dict(CLEAN_TREE)
        tree["tests/game/wheel_test.cpp"] = "using runtime::mem_u32;\nconstexpr std::uint32_t kWheels = 4;\n"
        status, output = run_check(tree)
        self.assertEqual(status, 0, output)


if __name__ == "__main__":
    CHECK = sys.argv.pop(1)
    unittest.main()
