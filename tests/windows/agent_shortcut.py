#!/usr/bin/env python3
"""agent_shortcut.py <scratch> <wine prefix> <wine> <shortcut step program>

The update agent's desktop shortcut, one row of a table each, every row the agent's shortcut step
pointing the shortcut at a new application folder: with no shortcut yet it makes a shell link to
the folder's launcher; a link of that name to a launcher in a removed folder is re-pointed and
keeps its description; a link to another program, to a program named like the launcher in
another letter case, and a file that is no link stop the step with their sentence and stay byte
for byte; each edition has a shortcut of its own name and leaves the other's alone; on a system
without the shell link class the step stops before it touches anything, and a link held open by a
reader that does not share its deletion, so that nothing can be moved over it, stops the step
and stays. No row leaves a temporary file on the desktop. The links are read, and those the rows
start from written, by the setup program's test's reader and writer of the shell link format."""
import os
import shutil
import subprocess
import sys

from desktop_shortcut import LAUNCHER, ShellLinkClassHidden, read_link, user_desktop, windows_path, written_link

ORIGINAL = "Velkor Zenvar Original Native.lnk"
REMASTERED = "Velkor Zenvar Remastered Native.lnk"
UNRELATED = "An unrelated shortcut already uses the Velkor shortcut name"
NO_LINK_OBJECT = "Cannot create the game shortcut"
NOT_UPDATED = "Could not update the game shortcut; the installation folders are retained"
# What else holds while a row's step runs.
HIDDEN_CLASS = "the shell link class hidden"
HELD_OPEN = "the link held open"
# What a row expects of a file it started with: the same bytes.
UNCHANGED = object()


def main(arguments):
    scratch, prefix, wine, step = arguments[:4]
    # Without wine's menu builder, which would copy every link saved on the desktop to the Linux
    # user's desktop and menus.
    environment = dict(os.environ, WINEPREFIX=prefix, WINEDEBUG="-all",
                       WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d;winemenubuilder.exe=d")
    environment.pop("DISPLAY", None)
    hidden_class = ShellLinkClassHidden(wine, environment, os.path.join(os.path.dirname(scratch),
                                                                         "agent-shell-link-class.reg"))
    hidden_class.restore_left_registration()
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    # On the prefix's C: drive, as in the setup program's test: wine cannot read the volume data
    # of a folder on Z:.
    applications = os.path.join(prefix, "drive_c", "velkor-agent-shortcut")
    shutil.rmtree(applications, ignore_errors=True)
    desktop = user_desktop(prefix)
    removed = "C:\\velkor-agent-shortcut\\removed"
    old_launcher = written_link(removed + "\\" + LAUNCHER, "The player's own words", removed)
    other_program = written_link("C:\\windows\\notepad.exe", "Notes", "C:\\windows")
    other_case = written_link(removed + "\\" + LAUNCHER.lower(), "Lower case", removed)
    # (name, edition, the desktop's files before, what else holds or None, the sentence of a
    # refusal or None, the desktop's files after: UNCHANGED or the new link's description)
    rows = [
        ("no shortcut yet: a new link is made", "remastered", {}, None, None, {REMASTERED: ""}),
        ("a link to a launcher in a removed folder is re-pointed and keeps its description", "remastered",
         {REMASTERED: old_launcher}, None, None, {REMASTERED: "The player's own words"}),
        ("a link to another program stops the step", "remastered", {REMASTERED: other_program}, None, UNRELATED,
         {REMASTERED: UNCHANGED}),
        ("a link to the launcher's name in another letter case stops the step", "remastered",
         {REMASTERED: other_case}, None, UNRELATED, {REMASTERED: UNCHANGED}),
        ("a file of that name that is no link stops the step", "remastered",
         {REMASTERED: b"[InternetShortcut]\r\n"}, None, UNRELATED, {REMASTERED: UNCHANGED}),
        ("the original edition has its own link beside the remastered one", "original",
         {REMASTERED: old_launcher}, None, None, {ORIGINAL: "", REMASTERED: UNCHANGED}),
        ("any other edition takes the remastered link and leaves the original one", "remaster",
         {ORIGINAL: old_launcher}, None, None, {ORIGINAL: UNCHANGED, REMASTERED: ""}),
        ("without the shell link class the step stops and the link stays", "remastered",
         {REMASTERED: old_launcher}, HIDDEN_CLASS, NO_LINK_OBJECT, {REMASTERED: UNCHANGED}),
        ("a link held open so that nothing can replace it stops the step and stays", "remastered", {REMASTERED: old_launcher},
         HELD_OPEN, NOT_UPDATED, {REMASTERED: UNCHANGED}),
    ]
    failures = 0
    for number, (name, edition, before, condition, sentence, after) in enumerate(rows):
        for entry in os.listdir(desktop):
            os.remove(os.path.join(desktop, entry))
        for file_name, data in before.items():
            with open(os.path.join(desktop, file_name), "wb") as file:
                file.write(data)
        folder = f"C:\\velkor-agent-shortcut\\App-{number}"
        # The agent points shortcuts only at installed folders: the launcher is there.
        os.makedirs(os.path.join(applications, f"App-{number}"))
        open(os.path.join(applications, f"App-{number}", LAUNCHER), "wb").close()
        command = [wine, step, folder, edition]
        if condition == HELD_OPEN:
            command += ["--while-open", windows_path(os.path.join(desktop, REMASTERED))]
        if condition == HIDDEN_CLASS:
            with hidden_class:
                done = subprocess.run(command, capture_output=True, timeout=240, env=environment)
        else:
            done = subprocess.run(command, capture_output=True, timeout=240, env=environment)
        error = done.stderr.decode("utf-8", "replace").replace("\r\n", "\n")
        faults = []
        if sentence is None and (done.returncode != 0 or error != ""):
            faults.append(f"the step: exit {done.returncode}, standard error {error!r}")
        if sentence is not None and (done.returncode != 1 or error != sentence + "\n"):
            faults.append(f"the step: exit {done.returncode}, standard error {error!r}, not exit 1 and {sentence!r}")
        left = sorted(os.listdir(desktop))
        if left != sorted(after):
            faults.append(f"the desktop holds {left!r}, not {sorted(after)!r}")
        launcher = folder + "\\" + LAUNCHER
        for file_name, expected in after.items():
            path = os.path.join(desktop, file_name)
            if not os.path.isfile(path):
                continue
            with open(path, "rb") as file:
                data = file.read()
            if expected is UNCHANGED:
                if data != before[file_name]:
                    faults.append(f"{file_name} was changed")
                continue
            link = read_link(data)
            if isinstance(link, str):
                faults.append(f"{file_name} is no shell link: {link}")
                continue
            fields = {"target": launcher, "target in the ID list": launcher, "description": expected,
                      "working folder": folder, "arguments": "", "icon location": launcher, "icon index": 0}
            for field, value in fields.items():
                if link.get(field, "") != value:
                    faults.append(f"{file_name}: its {field} is {link.get(field)!r}, not {value!r}")
        if faults:
            failures += 1
            print(f"{name}: " + "; ".join(faults))
    for entry in os.listdir(desktop):
        os.remove(os.path.join(desktop, entry))
    shutil.rmtree(applications, ignore_errors=True)
    print(f"{len(rows) - failures} passed, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
