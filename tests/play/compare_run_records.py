#!/usr/bin/env python3
"""Compares the records that lockstep play runs left in folders (VELKOR_PLAY_RUN_RECORDS).

A lockstep run computes the same frames whatever the machine's speed, so the same run started
again, on a busy machine or a quiet one, must print the same computed records: which mode on which
retrace, every racing frame's vehicles, every scripted press on the retrace it came, and where the
run was held. The records compared are the ones the lockstep walk test compares within one test
(tests/play/front_end_walk_test.cpp): those tags, through the run's last mode change (what comes
after it depends on when the test ended the program).

    compare_run_records.py <folder> [<folder> ...]

Every run file ("<suite>.<test>.<n>.txt") found in any folder is compared with the same file of
the first folder that has it. Runs that are not in lockstep (no LOCKSTEP_RUN record) pace
themselves by the host's clock and are only counted. Prints a line a run name and exits 1 when any
run's records differ.
"""
import os
import sys

COMPUTED_TAGS = ("GUEST_GAME_MODE: ", "GUEST_RACE_", "NATIVE_INPUT: ", "LOCKSTEP_HELD: ")


def computed_records(text):
    records = []
    through_last_mode = 0
    for line in text.splitlines():
        if line.startswith(COMPUTED_TAGS):
            records.append(line)
        if line.startswith("GUEST_GAME_MODE: "):
            through_last_mode = len(records)
    return records[:through_last_mode]


def first_difference(a, b):
    for index, (left, right) in enumerate(zip(a, b)):
        if left != right:
            return f'record {index}: "{left}" against "{right}"'
    index = min(len(a), len(b))
    left = a[index] if index < len(a) else "(none)"
    right = b[index] if index < len(b) else "(none)"
    return f'record {index}: "{left}" against "{right}"'


def main(folders):
    if not folders:
        print(__doc__.strip().splitlines()[0], file=sys.stderr)
        print("usage: compare_run_records.py <folder> [<folder> ...]", file=sys.stderr)
        return 2
    runs = {}  # run name -> [(folder, text)]
    for folder in folders:
        if not os.path.isdir(folder):
            print(f"compare_run_records: {folder}: no such folder", file=sys.stderr)
            return 2
        for name in sorted(os.listdir(folder)):
            if name.endswith(".txt"):
                with open(os.path.join(folder, name), encoding="utf-8", errors="replace") as file:
                    runs.setdefault(name, []).append((folder, file.read()))
    differing = 0
    for name, copies in sorted(runs.items()):
        if "LOCKSTEP_RUN" not in copies[0][1]:
            print(f"{name}: paced by the host's clock, {len(copies)} runs not compared")
            continue
        reference_folder, reference_text = copies[0]
        reference = computed_records(reference_text)
        parted = []
        for folder, text in copies[1:]:
            records = computed_records(text)
            if records != reference:
                parted.append(f"{folder} against {reference_folder}: {first_difference(records, reference)}")
        if parted:
            differing += 1
            print(f"{name}: DIFFERENT in {len(parted)} of {len(copies)} runs: {'; '.join(parted)}")
        else:
            print(f"{name}: the same {len(reference)} records in {len(copies)} runs")
    print(f"compare_run_records: {len(runs)} run names, {differing} with differing records")
    return 1 if differing else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
