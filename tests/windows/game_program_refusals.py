#!/usr/bin/env python3
"""game_program_refusals.py <scratch folder> <runner and program...>

Runs the Windows game program (through the runner, which is wine) on the start-up failures that
need no supported ROM, one row of a table each: the wrong argument counts fail the boot check
with 1, and a ROM that is missing, of the wrong size or not the supported one is refused with
65 and its sentence, before anything is written into the profile folder. The program sees the
scratch folder as a Windows path on wine's Z: drive."""
import os
import subprocess
import sys

MEBIBYTE = 1024 * 1024
BOOT_CHECK = "Boot check failed: pass external ROM path and player profile directory\n"


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def main(arguments):
    scratch, command = arguments[0], arguments[1:]
    os.makedirs(scratch, exist_ok=True)
    short_rom = os.path.join(scratch, "short.z64")
    with open(short_rom, "wb") as rom:
        rom.write(bytes(12 * MEBIBYTE - 4))
    blank_rom = os.path.join(scratch, "blank.z64")
    with open(blank_rom, "wb") as rom:
        rom.write(bytes(12 * MEBIBYTE))
    profile = os.path.join(scratch, "profile")
    rows = [
        ("no arguments", [], 1, BOOT_CHECK),
        ("a ROM alone", ["rom.z64"], 1, BOOT_CHECK),
        ("one argument too many", ["rom.z64", "profile", "play", "extra"], 1, BOOT_CHECK),
        ("missing ROM", [windows_path(os.path.join(scratch, "absent.z64")), windows_path(profile)], 65,
         "ROM_REQUIRED: The saved ROM is missing or unreadable. Select it again.\n"),
        ("wrong size", [windows_path(short_rom), windows_path(profile)], 65,
         "ROM_REQUIRED: Select the original US 12 MiB Velkor Zenvar N64 ROM.\n"),
        ("not the supported ROM", [windows_path(blank_rom), windows_path(profile)], 65,
         "ROM_REQUIRED: This ROM is unsupported or has been modified. Select the original US release.\n"),
    ]
    failures = 0
    for name, program_arguments, status, error in rows:
        run = subprocess.run(command + program_arguments, capture_output=True, timeout=240)
        standard_error = run.stderr.decode("utf-8", "replace").replace("\r\n", "\n")
        standard_output = run.stdout.decode("utf-8", "replace")
        if run.returncode != status or standard_error != error or standard_output != "":
            failures += 1
            print(f"{name}: exit {run.returncode} (expected {status}); standard error {standard_error!r} "
                  f"(expected {error!r}); standard output {standard_output!r}")
    if os.path.exists(profile):
        failures += 1
        print("the profile folder was made before the ROM was verified")
    print(f"{len(rows) - failures} passed, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
