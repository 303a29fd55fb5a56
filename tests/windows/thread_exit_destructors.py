#!/usr/bin/env python3
"""thread_exit_destructors.py <nm> <object file or folder>... [--skip <folder name>]...

Fails, naming each object, when an object file of ours (a folder is searched for *.obj and *.o)
defines a thread_local object whose type has a destructor: the compiler registers that
destructor with __cxa_thread_atexit, which the object then references. MinGW-w64's GCC runs such
destructors after the thread's storage is freed, so these objects are made
platform::ThreadOwned instead. Folders named by --skip (other projects' code) are left out."""
import os
import subprocess
import sys

REGISTRATION = "__cxa_thread_atexit"


def object_files(paths, skipped):
    for path in paths:
        if os.path.isfile(path):
            yield path
            continue
        for folder, subfolders, files in os.walk(path):
            subfolders[:] = sorted(name for name in subfolders if name not in skipped)
            for name in sorted(files):
                if name.endswith((".obj", ".o")):
                    yield os.path.join(folder, name)


def undefined_symbols(nm, path):
    listing = subprocess.run([nm, "--undefined-only", "--format=just-symbols", path], capture_output=True,
                             text=True, check=True)
    return set(listing.stdout.split())


def main(arguments):
    nm, rest = arguments[0], arguments[1:]
    paths, skipped = [], set()
    while rest:
        if rest[0] == "--skip":
            skipped.add(rest[1])
            rest = rest[2:]
        else:
            paths.append(rest[0])
            rest = rest[1:]
    checked = 0
    offenders = []
    for path in object_files(paths, skipped):
        checked += 1
        if REGISTRATION in undefined_symbols(nm, path):
            offenders.append(path)
    for path in offenders:
        print(f"{path}: defines a thread_local object with a destructor; make it a platform::ThreadOwned")
    if checked == 0:
        print("no object file was found to check")
        return 1
    print(f"{checked} object files checked, {len(offenders)} with a thread_local destructor")
    return 1 if offenders else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
