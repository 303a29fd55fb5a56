#!/usr/bin/env python3
"""setup_and_launcher.py <wine prefix> <ROM> <runner...> --setup <setup program>

The Windows setup program's batch install into the wine prefix's user folders, then the
installed launcher's checks on it, one row of a table each: the application verifies, the
preflight passes, and once an installed file is changed the application is refused with the
sentence that says so. The programs see files as Windows paths on wine's Z: drive."""
import glob
import os
import shutil
import subprocess
import sys

CHANGED = "Installed files changed or are missing. Install a fresh version.\n"


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def run(command, arguments):
    done = subprocess.run(command + arguments, capture_output=True, timeout=240)
    return done.returncode, done.stderr.decode("utf-8", "replace").replace("\r\n", "\n")


def main(arguments):
    prefix, rom = arguments[0], arguments[1]
    separator = arguments.index("--setup")
    runner, setup = arguments[2:separator], arguments[separator + 1]
    for old in glob.glob(os.path.join(prefix, "drive_c/users/*/AppData/*/VelkorZenvarOriginal")):
        shutil.rmtree(old)
    failures = 0

    status, error = run(runner, [setup, "--install", "--rom", windows_path(rom), "--no-shortcut"])
    if status != 0 or error != "":
        print(f"the batch install: exit {status}, standard error {error!r}")
        return 1
    folders = glob.glob(os.path.join(prefix, "drive_c/users/*/AppData/*/VelkorZenvarOriginal/App-*"))
    if len(folders) != 1:
        print(f"the install made {folders!r}, not one application folder in the user's data folder")
        return 1
    folder = folders[0]
    launcher = os.path.join(folder, "VelkorZenvarOriginal.exe")
    for name in ["VelkorZenvarOriginal.exe", "VelkorWindowsLantern.exe", "Tidewick.exe", "release.json"]:
        if not os.path.isfile(os.path.join(folder, name)):
            failures += 1
            print(f"{name} was not installed")

    rows = [
        ("the application verifies", ["--verify-application"], 0, ""),
        ("the preflight passes", ["--preflight", "--edition", "remaster"], 0, ""),
        ("a changed file is refused", ["--verify-application"], 65, CHANGED),
    ]
    for name, launcher_arguments, status, error in rows:
        if name == "a changed file is refused":
            with open(os.path.join(folder, "defaults", "input.cfg"), "ab") as changed:
                changed.write(b"#")
        got_status, got_error = run(runner, [launcher] + launcher_arguments)
        if got_status != status or got_error != error:
            failures += 1
            print(f"{name}: exit {got_status} (expected {status}); standard error {got_error!r} (expected {error!r})")
    print(f"{len(rows) - failures} passed, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
