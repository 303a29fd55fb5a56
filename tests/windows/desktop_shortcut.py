#!/usr/bin/env python3
"""desktop_shortcut.py <scratch> <ROM> <wine prefix> <wine> --setup <setup program>

The Windows setup program's desktop shortcut, one row of a table each, every row a batch install
into a new application folder: a first install makes a shell link to its launcher on the wine
prefix's desktop; a link of that name to an older launcher is re-pointed and keeps its
description; a link to another program and a file that is no link are left byte for byte; an
install asked for no shortcut makes none, and so does one on a system without the shell link
class, without a complaint. The links are read, and those the rows start from written, by a
reader and writer of the test's own that follow the published layout of the shell link format.
The programs see files as Windows paths."""
import glob
import os
import shutil
import struct
import subprocess
import sys

SHORTCUT = "Velkor Zenvar Remastered Native.lnk"
DESCRIPTION = "Velkor Zenvar Remastered Native"
LAUNCHER = "VelkorZenvarOriginal.exe"
HEADER_SIZE = 0x4C
LINK_CLSID = bytes.fromhex("0114020000000000c000000000000046")

# Link flags: which parts follow the header.
HAS_TARGET_ID_LIST = 0x01
HAS_LINK_INFO = 0x02
HAS_NAME = 0x04
HAS_RELATIVE_PATH = 0x08
HAS_WORKING_DIR = 0x10
HAS_ARGUMENTS = 0x20
HAS_ICON_LOCATION = 0x40
IS_UNICODE = 0x80
STRINGS = [(HAS_NAME, "description"), (HAS_RELATIVE_PATH, "relative path"), (HAS_WORKING_DIR, "working folder"),
           (HAS_ARGUMENTS, "arguments"), (HAS_ICON_LOCATION, "icon location")]
# Link info flags.
VOLUME_ID_AND_LOCAL_BASE_PATH = 0x01


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def c_string(data, at, wide):
    """The NUL-terminated string at `at`: UTF-16LE when `wide`, else the system's ANSI bytes."""
    if wide:
        end = at
        while data[end:end + 2] != b"\0\0":
            end += 2
        return data[at:end].decode("utf-16-le")
    return data[at:data.index(b"\0", at)].decode("latin-1")


def link_info_path(info):
    """The target's path in a LinkInfo structure: its local base path and common path suffix."""
    header_size, flags, _, base, _, suffix = struct.unpack_from("<6I", info, 4)
    if not flags & VOLUME_ID_AND_LOCAL_BASE_PATH:
        return None
    if header_size >= 0x24:
        wide_base, wide_suffix = struct.unpack_from("<2I", info, 28)
        return c_string(info, wide_base, True) + c_string(info, wide_suffix, True)
    return c_string(info, base, False) + c_string(info, suffix, False)


def id_list_path(items):
    """The path an ID list names: a drive item's name ("Z:\\"), then the names of the file-system
    items below it (folders 0x31, files 0x32, each its primary name at offset 14). Items of
    other kinds (the computer's own, first) name no part of the path."""
    drive, names, at = "", [], 0
    while at + 2 <= len(items):
        size = struct.unpack_from("<H", items, at)[0]
        if size == 0:
            break
        item = items[at:at + size]
        kind = item[2] & 0x7F
        if 0x20 <= kind <= 0x2F:
            drive = c_string(item, 3, False)
        elif kind in (0x31, 0x32):
            names.append(c_string(item, 14, False))
        at += size
    return drive + "\\".join(names)


def read_link(data):
    """The fields of a shell link file, or a sentence saying why the bytes are none."""
    if len(data) < HEADER_SIZE:
        return f"{len(data)} bytes, shorter than the header"
    size, clsid, flags = struct.unpack_from("<I16sI", data, 0)
    if size != HEADER_SIZE or clsid != LINK_CLSID:
        return f"header size {size:#x} and class {clsid.hex()}, not a shell link's"
    icon_index = struct.unpack_from("<i", data, 56)[0]
    link = {"icon index": icon_index, "target": None, "target in the ID list": None}
    at = HEADER_SIZE
    if flags & HAS_TARGET_ID_LIST:
        size = struct.unpack_from("<H", data, at)[0]
        link["target in the ID list"] = id_list_path(data[at + 2:at + 2 + size])
        at += 2 + size
    if flags & HAS_LINK_INFO:
        info_size = struct.unpack_from("<I", data, at)[0]
        link["target"] = link_info_path(data[at:at + info_size])
        at += info_size
    for flag, name in STRINGS:
        if flags & flag:
            count = struct.unpack_from("<H", data, at)[0]
            width = 2 if flags & IS_UNICODE else 1
            text = data[at + 2:at + 2 + count * width]
            # Wine counts a terminating NUL in; the layout has none.
            link[name] = text.decode("utf-16-le" if width == 2 else "latin-1").removesuffix("\0")
            at += 2 + count * width
    return link


def written_link(target, description, working_folder):
    """A shell link to `target` as the layout allows it at its simplest: the header, a LinkInfo
    with the local base path in ANSI and UTF-16, and Unicode strings."""
    volume = struct.pack("<4I", 17, 3, 0, 16) + b"\0"  # a fixed drive, no serial number, no label
    header_size = 0x24
    base = header_size + len(volume)
    suffix = base + len(target) + 1
    wide_base = suffix + 1
    wide_suffix = wide_base + 2 * (len(target) + 1)
    body = (volume + target.encode("latin-1") + b"\0" + b"\0" + target.encode("utf-16-le") + b"\0\0" + b"\0\0")
    info = struct.pack("<9I", header_size + len(body), header_size, VOLUME_ID_AND_LOCAL_BASE_PATH, header_size, base,
                       0, suffix, wide_base, wide_suffix) + body
    flags = HAS_LINK_INFO | HAS_NAME | HAS_WORKING_DIR | IS_UNICODE
    header = struct.pack("<I16sII24sIiIH2xII", HEADER_SIZE, LINK_CLSID, flags, 0x20, bytes(24), 0, 0, 1, 0, 0, 0)
    strings = b"".join(struct.pack("<H", len(text)) + text.encode("utf-16-le") for text in [description, working_folder])
    return header + info + strings + struct.pack("<I", 0)


def user_desktop(prefix):
    """The prefix user's Desktop folder, made a folder of the prefix's own when wine made it a link
    to the Linux user's home or desktop: the tests touch nothing of the user's."""
    desktops = [path for path in glob.glob(os.path.join(prefix, "drive_c/users/*/Desktop"))
                if os.path.basename(os.path.dirname(path)) != "Public"]
    if len(desktops) != 1:
        raise RuntimeError(f"the wine prefix has the user desktops {desktops!r}, not one")
    if os.path.islink(desktops[0]):
        os.unlink(desktops[0])
        os.mkdir(desktops[0])
    return desktops[0]


class ShellLinkClassHidden:
    """The shell link class unregistered in the prefix, as on a system without it, and registered
    again afterwards; the registration is kept in the scratch folder first, so that a run killed
    in between has it put back by the next."""

    KEY = "HKLM\\Software\\Classes\\CLSID\\{00021401-0000-0000-C000-000000000046}\\InprocServer32"

    def __init__(self, wine, environment, saved):
        self.wine, self.environment, self.saved = wine, environment, saved

    def reg(self, *arguments):
        # With wine's own error lines, so that a failure says why.
        environment = dict(self.environment, WINEDEBUG="fixme-all")
        done = subprocess.run([self.wine, "reg", *arguments], capture_output=True, timeout=120, env=environment)
        if done.returncode != 0:
            said = (done.stdout + done.stderr).decode("utf-8", "replace").strip()
            raise RuntimeError(f"wine reg {' '.join(arguments)}: exit {done.returncode}, saying {said!r}")

    def restore_left_registration(self):
        if os.path.exists(self.saved):
            self.reg("import", windows_path(self.saved))
            os.remove(self.saved)

    def __enter__(self):
        self.reg("export", self.KEY, windows_path(self.saved), "/y")
        self.reg("delete", self.KEY, "/f")

    def __exit__(self, *exception):
        self.restore_left_registration()


def main(arguments):
    scratch, rom, prefix, wine = arguments[:4]
    setup = arguments[arguments.index("--setup") + 1]
    # As the runner runs programs, and without wine's menu builder, which would copy every link
    # saved on the desktop to the Linux user's desktop and menus.
    environment = dict(os.environ, WINEPREFIX=prefix, WINEDEBUG="-all",
                       WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d;winemenubuilder.exe=d")
    environment.pop("DISPLAY", None)
    hidden_class = ShellLinkClassHidden(wine, environment, os.path.join(os.path.dirname(scratch),
                                                                         "shell-link-class.reg"))
    hidden_class.restore_left_registration()
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    # The application folders lie on the prefix's C: drive: the link's volume data of a folder on
    # Z: (the Linux root) makes wine print that it cannot read the device.
    applications = os.path.join(prefix, "drive_c", "velkor-desktop-shortcut")
    shutil.rmtree(applications, ignore_errors=True)
    desktop = user_desktop(prefix)
    shortcut = os.path.join(desktop, SHORTCUT)
    old_folder = "C:\\velkor-desktop-shortcut\\removed"
    other_program = written_link("C:\\windows\\notepad.exe", "Notes", "C:\\windows")
    rows = [
        ("a first install makes the link", None, [], DESCRIPTION),
        ("a link to an older launcher is re-pointed and keeps its description",
         written_link(old_folder + "\\" + LAUNCHER, "The player's own words", old_folder), [], "The player's own words"),
        ("a link to another program is left as it is", other_program, [], None),
        ("a file of that name that is no link is left as it is", b"[InternetShortcut]\r\n", [], None),
        ("the install makes no link when asked for none", None, ["--no-shortcut"], None),
        ("without the shell link class the install makes no link and no complaint", None, [], None),
    ]
    failures = 0
    for number, (name, before, options, description) in enumerate(rows):
        for entry in os.listdir(desktop):
            os.remove(os.path.join(desktop, entry))
        if before is not None:
            with open(shortcut, "wb") as file:
                file.write(before)
        folder = f"C:\\velkor-desktop-shortcut\\App-{number}"
        command = [wine, setup, "--install", "--rom", windows_path(rom), "--directory", folder,
                   "--data-dir", windows_path(os.path.join(scratch, "data"))] + options
        if name.startswith("without the shell link class"):
            with hidden_class:
                done = subprocess.run(command, capture_output=True, timeout=240, env=environment)
        else:
            done = subprocess.run(command, capture_output=True, timeout=240, env=environment)
        error = done.stderr.decode("utf-8", "replace")
        faults = []
        if done.returncode != 0 or error != "":
            faults.append(f"the install: exit {done.returncode}, standard error {error!r}")
        left = sorted(os.listdir(desktop))
        if before is None and description is None:
            if left:
                faults.append(f"the desktop holds {left!r}")
        elif left != [SHORTCUT]:
            faults.append(f"the desktop holds {left!r}, not the link alone")
        elif description is None:
            with open(shortcut, "rb") as file:
                if file.read() != before:
                    faults.append("the file was changed")
        else:
            with open(shortcut, "rb") as file:
                link = read_link(file.read())
            launcher = folder + "\\" + LAUNCHER
            expected = {"target": launcher, "target in the ID list": launcher, "description": description,
                        "working folder": folder, "arguments": "", "icon location": launcher, "icon index": 0}
            if isinstance(link, str):
                faults.append(f"the file is no shell link: {link}")
            else:
                for field, value in expected.items():
                    if link.get(field, "") != value:
                        faults.append(f"its {field} is {link.get(field)!r}, not {value!r}")
        shutil.rmtree(applications, ignore_errors=True)
        if faults:
            failures += 1
            print(f"{name}: " + "; ".join(faults))
    for entry in os.listdir(desktop):
        os.remove(os.path.join(desktop, entry))
    print(f"{len(rows) - failures} passed, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
