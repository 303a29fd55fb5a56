#!/usr/bin/env python3
"""The run-record comparison on small folders of hand-written runs: equal computed records pass
whatever else the runs printed, a record moved to another retrace fails naming it, and runs paced
by the host's clock are not compared.

    compare_run_records_test.py <path of compare_run_records.py>
"""

import os
import subprocess
import sys
import tempfile
import unittest

COMPARE = None  # set from the command line

LOCKSTEP_RUN = "\n".join([
    "LOCKSTEP_RUN: retrace 0",
    "GUEST_GAME_MODE: 0x00000000 -> 0x00000004 at frame 12",
    "PORT_IMGUI_LAYOUT: 640 x 480 at scale 1",  # not a computed record: may differ
    "NATIVE_INPUT: port=0 buttons=0x1000 at retrace 40",
    "GUEST_GAME_MODE: 0x00000004 -> 0x00000008 at frame 41",
    "GUEST_RACE_DRIVE: frame 41 player 0",  # after the last mode change: when the test ended it
])


def write_runs(folder, runs):
    os.makedirs(folder, exist_ok=True)
    for name, text in runs.items():
        with open(os.path.join(folder, name), "w", encoding="utf-8") as file:
            file.write(text)


class CompareRunRecordsTest(unittest.TestCase):
    def compare(self, *folders):
        return subprocess.run([sys.executable, COMPARE, *folders], capture_output=True, text=True)

    def test_runs_that_differ_only_outside_the_computed_records_are_the_same(self):
        with tempfile.TemporaryDirectory() as root:
            quiet, busy = os.path.join(root, "quiet"), os.path.join(root, "busy")
            write_runs(quiet, {"Walk.Race.1.txt": LOCKSTEP_RUN})
            other = LOCKSTEP_RUN.replace("at scale 1", "at scale 2").replace("frame 41 player 0", "frame 97 player 0")
            write_runs(busy, {"Walk.Race.1.txt": other + "\nGUEST_RACE_DRIVE: frame 98 player 0"})
            result = self.compare(quiet, busy)
            self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
            self.assertIn("Walk.Race.1.txt: the same 3 records in 2 runs", result.stdout)

    def test_a_press_on_another_retrace_fails_and_names_the_record(self):
        with tempfile.TemporaryDirectory() as root:
            quiet, busy = os.path.join(root, "quiet"), os.path.join(root, "busy")
            write_runs(quiet, {"Walk.Race.1.txt": LOCKSTEP_RUN})
            write_runs(busy, {"Walk.Race.1.txt": LOCKSTEP_RUN.replace("at retrace 40", "at retrace 41")})
            result = self.compare(quiet, busy)
            self.assertEqual(result.returncode, 1, result.stdout)
            self.assertIn("DIFFERENT in 1 of 2 runs", result.stdout)
            self.assertIn('record 1: "NATIVE_INPUT: port=0 buttons=0x1000 at retrace 41"', result.stdout)

    def test_paced_runs_are_counted_not_compared_and_a_missing_folder_is_refused(self):
        with tempfile.TemporaryDirectory() as root:
            one, two = os.path.join(root, "one"), os.path.join(root, "two")
            write_runs(one, {"Walk.Paced.1.txt": "GUEST_GAME_MODE: 0x0 -> 0x4 at frame 3\n"})
            write_runs(two, {"Walk.Paced.1.txt": "GUEST_GAME_MODE: 0x0 -> 0x4 at frame 5\n"})
            result = self.compare(one, two)
            self.assertEqual(result.returncode, 0, result.stdout)
            self.assertIn("Walk.Paced.1.txt: paced by the host's clock, 2 runs not compared", result.stdout)
            missing = self.compare(one, os.path.join(root, "none"))
            self.assertEqual(missing.returncode, 2)
            self.assertIn("no such folder", missing.stderr)


if __name__ == "__main__":
    COMPARE = sys.argv.pop(1)
    unittest.main()
