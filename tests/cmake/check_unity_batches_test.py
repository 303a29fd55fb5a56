#!/usr/bin/env python3
"""The unity-batch check on small fixture trees: sources whose file-local names, macros or
namespace directives could change a later source of their batch are named until they are listed
in cmake/unity_exclusions.cmake; sources that keep to themselves pass.

    check_unity_batches_test.py <path of check_unity_batches.py>
"""

import sys
import unittest

sys.dont_write_bytecode = True  # no cache files beside the sources
import check_fixture  # noqa: E402  (beside this file)

CHECK = None  # set from the command line

HEADER = "port/ui/panel_text.h"
# A tree whose sources keep to themselves: a file-local name no header or neighbour declares,
# a using-declaration (it names the same entity wherever it is seen), names inside functions,
# and a header that declares what the sources share.
CLEAN_TREE = {
    HEADER: ("#pragma once\n#include <cstdint>\nnamespace game {\n"
             "inline constexpr std::int32_t kNoticeColour = 17;\n"
             "std::uint32_t player_cell(const std::uint8_t* rdram, std::uint32_t player);\n"
             "struct Panel { int kInside = 0; };\n}  // namespace game\n"),
    "port/ui/panels.cpp": ('#include "port/ui/panel_text.h"\nnamespace game {\nnamespace {\n'
                           "using runtime::mem_u32;\n"
                           "constexpr std::uint32_t kPanelRows = 4;  // kNoticeColour in a comment\n"
                           'const char* kLabel = "kNoticeColour";\n'
                           "std::uint32_t rows_of(std::uint32_t panel) { int kNoticeColour = 1; return panel + 0x10; }\n"
                           "}  // namespace\n"
                           "std::uint32_t player_cell(const std::uint8_t*, std::uint32_t p) { return p; }\n"
                           "}  // namespace game\n"),
    "port/ui/other.cpp": ("namespace game {\nnamespace {\nconstexpr int kOtherRows = 2;\n}  // namespace\n}\n"),
    "cmake/unity_exclusions.cmake": "set(VELKOR_PRODUCT_UNITY_EXCLUDED\n)\n",
}


def run_check(files):
    """Writes the fixture tree, runs the check; (exit status, output)."""
    return check_fixture.run_check(CHECK, files)


class UnityBatchCheck(unittest.TestCase):
    def test_sources_that_keep_to_themselves_pass(self):
        status, output = run_check(CLEAN_TREE)
        self.assertEqual(status, 0, output)

    def test_each_way_a_source_reaches_its_batch_is_named_until_listed(self):
        cases = [
            ("a file-local constant a header declares",
             "namespace game {\nnamespace {\nconstexpr std::int32_t kNoticeColour = 1;\n}\n}\n", "kNoticeColour"),
            ("a file-local overload of a header's function",
             "namespace game {\nnamespace {\nstd::uint32_t player_cell(const std::uint8_t* r, int p) {\n"
             "  return 0;\n}\n}\n}\n", "player_cell"),
            ("a static function at namespace scope",
             "namespace game {\nstatic std::uint32_t player_cell(std::uint32_t p) { return p; }\n}\n", "player_cell"),
            ("an alias a neighbour declares too",
             "namespace game {\nnamespace {\nusing S = Panel;\nconstexpr int kOtherRows = 3;\n}\n}\n", "kOtherRows"),
            ("a type a header declares",
             "namespace game {\nnamespace {\nstruct Panel {\n  int rows;\n};\n}\n}\n", "Panel"),
            ("a macro", "#define ROWS 4\nint rows() { return ROWS; }\n", "macro"),
            ("a namespace directive", "using namespace game;\nint rows() { return 1; }\n", "using namespace"),
        ]
        for what, text, named in cases:
            with self.subTest(what):
                tree = dict(CLEAN_TREE)
                tree["port/ui/clash.cpp"] = text
                status, output = run_check(tree)
                self.assertEqual(status, 1, output)
                self.assertIn("port/ui/clash.cpp", output)
                self.assertIn(named, output)
                # (a clash with a neighbour names the neighbour too)
                tree["cmake/unity_exclusions.cmake"] = ("set(VELKOR_PRODUCT_UNITY_EXCLUDED\n  port/ui/clash.cpp\n"
                                                        "  port/ui/other.cpp\n)\n")
                status, output = run_check(tree)
                self.assertEqual(status, 0, output)

    def test_a_clash_in_another_folder_shares_no_batch(self):
        tree = dict(CLEAN_TREE)
        tree["port/world/rows.cpp"] = "namespace game {\nnamespace {\nconstexpr int kOtherRows = 3;\n}\n}\n"
        status, output = run_check(tree)
        self.assertEqual(status, 0, output)

    def test_the_games_sources_go_unbatched_but_its_headers_still_count(self):
        tree = dict(CLEAN_TREE)
        tree["game/ui/shared.h"] = "#pragma once\nnamespace game {\ninline constexpr int kGameRows = 5;\n}\n"
        tree["game/ui/rows.cpp"] = "#define ROWS 4\nnamespace game {\nnamespace {\nconstexpr int kGameRows = 3;\n}\n}\n"
        status, output = run_check(tree)
        self.assertEqual(status, 0, output)
        tree["port/ui/rows.cpp"] = "namespace port {\nnamespace {\nconstexpr int kGameRows = 3;\n}\n}\n"
        status, output = run_check(tree)
        self.assertEqual(status, 1, output)
        self.assertIn("port/ui/rows.cpp", output)
        self.assertNotIn("game/ui/rows.cpp", output)


if __name__ == "__main__":
    CHECK = sys.argv.pop(1)
    unittest.main()
