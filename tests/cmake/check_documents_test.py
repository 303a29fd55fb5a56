#!/usr/bin/env python3
"""The document check on small fixture trees: documents that name only what the tree holds pass,
and a missing path, a missing link target or an overlong README fails with the file and line.

    check_documents_test.py <path of check_documents.py>
"""

import sys
import unittest

sys.dont_write_bytecode = True  # no cache files beside the sources
import check_fixture  # noqa: E402  (beside this file)

CHECK = None  # set from the command line

LINE_LIMIT = 160  # the limit the check states, worked out here on its own

# A tree whose documents name its files and folders in every form the check reads, and many
# backticked words that are no paths of the tree.
CLEAN_TREE = {
    "port/audio_output.cpp": "",
    "port/input/defaults/input.cfg": "",
    "cmake/check_layers.py": "",
    "fuzz/corpus/zip_pack/seed": "",
    "tests/support/synthetic_race_track.cpp": "",
    "tests/support/synthetic_race_track.h": "",
    ".ci/install-packages": "",
    ".ci/run": "",
    "README.md": ("# Front page\n\n"
                  "Sound goes out through `port/audio_output.cpp`; the layers are `cmake/check_layers.py`'s.\n"
                  "The defaults are `port/input/defaults/input.cfg`, in `port/input/`, read as `input.cfg`.\n"
                  "Seeds live in `fuzz/corpus/<target>`; the track is `tests/support/synthetic_race_track.*`.\n"
                  "Set `VELKOR_CONTROLLER_PAK` or `VELKOR_LOCKSTEP=1`; pass `--data-dir`;\n"
                  "see `game::routine::<name>`.\n"
                  "Outputs: `build/release/port/VelkorWindowsLantern`, `build/fuzz/runs/<target>/crash-*`.\n"
                  "Host files: `/usr/share/vulkan/icd.d/lvp_icd.x86_64.json`, `~/.local/share/VelkorZenvarOriginal`,\n"
                  "`$XDG_DATA_HOME/VelkorZenvarOriginal`, `<dir>/release`; records: `LOCKSTEP_HELD: retrace=R`.\n"
                  "The one file of that name: `audio_output.cpp`. A call: `velkor_release(...)`.\n"
                  "Run `cmake --workflow --preset default` or `.ci/run --verbose missing/argument`.\n\n"
                  "```\n.ci/install-packages && CI=1 .ci/run && build/default/port/VelkorWindowsLantern a/b c\n```\n\n"
                  "See [building](docs/building.md), [the CI](.ci/run) and [the web](https://example.org/x).\n"),
    "docs/building.md": ("# Building\n\nThe CI is `.ci/run`; back to the [front page](../README.md#front-page).\n"),
    "docs/more/testing.md": "# Testing\n\nSee [building](../building.md) and `port/input/`.\n",
}


def run_check(files):
    """Writes the fixture tree, runs the check; (exit status, output)."""
    return check_fixture.run_check(CHECK, files)


def with_file(path, text):
    tree = dict(CLEAN_TREE)
    tree[path] = text
    return tree


def readme_of(lines):
    return "".join(f"line {n}\n" for n in range(1, lines + 1))


class DocumentCheck(unittest.TestCase):
    def test_documents_that_name_only_the_trees_paths_pass(self):
        status, output = run_check(CLEAN_TREE)
        self.assertEqual(status, 0, output)
        self.assertIn("all in the tree", output)
        self.assertIn(f"within {LINE_LIMIT} lines", output)

    def test_a_path_that_is_not_in_the_tree_fails_at_its_file_and_line(self):
        cases = [
            ("a file gone", "README.md", "# R\n\nThe retry is `.ci/retry-play-runs`.\n", 3, ".ci/retry-play-runs"),
            ("a folder gone", "README.md", "# R\n\n`game/stand_ins/` holds nothing.\n", 3, "game/stand_ins/"),
            ("a file named as a folder", "docs/building.md", "`port/audio_output.cpp/`\n", 1,
             "port/audio_output.cpp/"),
            ("a path relative to another folder", "docs/building.md", "# B\n`input/defaults/`\n", 2,
             "input/defaults/"),
            ("a glob that matches nothing", "docs/more/testing.md", "`tests/support/synthetic_course_parts.*`\n", 1,
             "tests/support/synthetic_course_parts.*"),
            ("the folder before a placeholder", "README.md", "# R\n\n\n`fuzz/seeds/<target>`\n", 4,
             "fuzz/seeds/<target>"),
            ("a source file name no file has", "README.md", "# R\n`audio_input.cpp`\n", 2, "audio_input.cpp"),
            ("a command's program", "README.md", "# R\n\nRun `tools/demo/run-demo --keys`.\n", 3,
             "tools/demo/run-demo"),
            ("a later command of a command line", "README.md", "# R\n`VAR=1 .ci/run && .ci/check-format`\n", 2,
             ".ci/check-format"),
            ("a command line across a line break", "README.md", "# R\n\nthe `tools/demo/run-demo\n--keys` run\n", 3,
             "tools/demo/run-demo"),
            ("a fenced block's command", "README.md", "# R\n\n```\ncmake --preset x\n.ci/setup\n```\n", 5,
             ".ci/setup"),
        ]
        for what, document, text, line, word in cases:
            with self.subTest(what):
                status, output = run_check(with_file(document, text))
                self.assertEqual(status, 1, output)
                self.assertIn(f"{document}:{line}: `{word}`", output)
                self.assertIn("1 problem(s)", output)

    def test_a_link_whose_target_is_not_in_the_tree_fails_and_one_outside_it_passes(self):
        status, output = run_check(with_file("docs/building.md", "# B\n\nSee [testing](testing.md).\n"))
        self.assertEqual(status, 1, output)
        self.assertIn("docs/building.md:3: (testing.md): the link's target is not in the tree", output)

        status, output = run_check(with_file("docs/building.md", "[mail](mailto:a@b.c), [top](#building)\n"))
        self.assertEqual(status, 0, output)

    def test_the_readme_may_have_the_limits_lines_and_no_more(self):
        status, output = run_check(with_file("README.md", readme_of(LINE_LIMIT)))
        self.assertEqual(status, 0, output)

        status, output = run_check(with_file("README.md", readme_of(LINE_LIMIT + 1)))
        self.assertEqual(status, 1, output)
        self.assertIn(f"README.md: {LINE_LIMIT + 1} lines, more than {LINE_LIMIT}", output)

        # The limit is README's alone: a long page under docs/ is where the detail goes.
        status, output = run_check(with_file("docs/building.md", readme_of(3 * LINE_LIMIT)))
        self.assertEqual(status, 0, output)

    def test_a_tree_without_a_readme_fails(self):
        tree = dict(CLEAN_TREE)
        del tree["README.md"]
        status, output = run_check(tree)
        self.assertEqual(status, 1, output)
        self.assertIn("README.md: missing", output)


if __name__ == "__main__":
    CHECK = sys.argv.pop(1)
    unittest.main()
