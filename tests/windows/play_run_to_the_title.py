#!/usr/bin/env python3
"""play_run_to_the_title.py <scratch> <synthetic ROM> <wine prefix> <wine> <program>

The Windows game program's play run on the synthetic game, in lockstep (each retrace waits for
the machine, so the frames are the same on any host): it walks the start-up modes to the title,
writes the window's picture of a retrace on the title, reaches its run bound and shuts down,
its records in that order, and exits with 0, with wine's heap checks on and silent (a program
whose static or thread teardown frees or touches freed memory is what they report). The picture,
read by a PNG reader of the test's own, is the title's: the game's name in yellow on black, one
line centred low in the window. The blank Controller Pak comes from the setup program's
install in the same wine prefix. The program sees files as Windows paths on wine's Z: drive."""
import glob
import os
import shutil
import struct
import subprocess
import sys
import zlib

SHOT_RETRACE = 300
TITLE = "GUEST_GAME_MODE: 0x40000000 -> 0x00000004 frame="
RECORDS = [
    "GUEST_MAIN_LOOP_ENTERED",
    "GUEST_GAME_MODE: 0x00000000 -> 0x00000001 frame=1\n",
    "GUEST_GAME_MODE: 0x00000001 -> 0x00000002 frame=2\n",
    "GUEST_GAME_MODE: 0x00000002 -> 0x40000000 frame=",
    TITLE,
    f"LOCKSTEP_SHOT: retrace={SHOT_RETRACE} file=",
    "NATIVE_BOUND_REACHED: requesting runtime shutdown",
    "NATIVE_LANTERN_SHUTDOWN_BEGIN",
    "NATIVE_LANTERN_SHUTDOWN_END",
    "NATIVE_GUEST_THREADS_JOINED: all guest host threads ended before RDRAM release",
    "NATIVE_RUNTIME_RETURNED: shutdown completed",
]


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def png_pixels(path):
    """(width, height, rows of RGB bytes) of an 8-bit RGB PNG, unfiltered as the format says."""
    with open(path, "rb") as file:
        data = file.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG file")
    at, compressed, width, height = 8, b"", 0, 0
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if (depth, colour) != (8, 2):
                raise ValueError(f"depth {depth}, colour type {colour}: not 8-bit RGB")
        elif kind == b"IDAT":
            compressed += body
        at += 12 + length
    raw, stride, rows, previous = zlib.decompress(compressed), width * 3, [], bytearray(width * 3)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            left = line[x - 3] if x >= 3 else 0
            up, up_left = previous[x], previous[x - 3] if x >= 3 else 0
            if kind == 1:
                line[x] = (line[x] + left) & 0xFF
            elif kind == 2:
                line[x] = (line[x] + up) & 0xFF
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 0xFF
            elif kind == 4:
                estimate = left + up - up_left
                near = min((abs(estimate - left), 0, left), (abs(estimate - up), 1, up),
                           (abs(estimate - up_left), 2, up_left))
                line[x] = (line[x] + near[2]) & 0xFF
        rows.append(bytes(line))
        previous = line
    return width, height, rows


def title_picture_faults(width, height, rows):
    """What keeps the picture from being the title's: the window's 800 x 600, black but for the
    game's name, one line of yellow text centred across the window in its lowest quarter."""
    if (width, height) != (800, 600):
        return [f"the picture is {width} x {height}, not the window's 800 x 600"]
    drawn = [(x // 3, y, row[x:x + 3]) for y, row in enumerate(rows) for x in range(0, len(row), 3)
             if row[x:x + 3] != b"\0\0\0"]
    if len(drawn) < 200:
        return [f"{len(drawn)} pixels are drawn: the window shows no name"]
    faults = []
    top = min(y for _, y, _ in drawn)
    if top < height * 3 // 4:
        faults.append(f"something is drawn at row {top}, above the name's line in the lowest quarter")
    if max(y for _, y, _ in drawn) - top > 40:
        faults.append("what is drawn is taller than one line of text")
    left, right = min(x for x, _, _ in drawn), max(x for x, _, _ in drawn)
    if abs((left + right) - width) > 8:
        faults.append(f"the name spans columns {left} to {right}, not centred in the window")
    not_yellow = [pixel for pixel in drawn if not (pixel[2][0] > 2 * pixel[2][2] and pixel[2][1] > 2 * pixel[2][2])]
    if not_yellow:
        faults.append(f"{len(not_yellow)} drawn pixels are not yellow, the first {not_yellow[0]}")
    return faults


def records_in_order(text, records):
    at = 0
    for record in records:
        found = text.find(record, at)
        if found < 0:
            return record
        at = found + len(record)
    return None


def main(arguments):
    scratch, rom, prefix, wine, program = arguments
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    paks = glob.glob(os.path.join(prefix, "drive_c/users/*/AppData/*/VelkorZenvarOriginal/PlayerData/controller.mpk"))
    if len(paks) != 1:
        print(f"the setup program's install left {paks!r}, not one blank Controller Pak")
        return 1
    pak = os.path.join(scratch, "controller.mpk")
    shutil.copyfile(paks[0], pak)
    picture = os.path.join(scratch, "title.png")
    script = os.path.join(scratch, "input.txt")
    with open(script, "w") as lines:
        lines.write(f"0 0 0 0 0\nshot {SHOT_RETRACE} {windows_path(picture)}\n")
    environment = dict(os.environ)
    environment.update({
        "WINEPREFIX": prefix,
        "WINEDEBUG": "warn+heap",
        "WINEDLLOVERRIDES": "mscoree,mshtml=;winedbg.exe=d",
        "VELKOR_LOCKSTEP": "1",
        "VELKOR_NATIVE_INPUT": windows_path(script),
        "VELKOR_RUN_SECONDS": "14",
        "VELKOR_VERBOSE_TRACE": "1",
        "VELKOR_CONTROLLER_PAK": windows_path(pak),
        "VELKOR_CHEAT_CONFIG": windows_path(os.path.join(scratch, "cheats.cfg")),
        "SDL_AUDIODRIVER": "dummy",
        "VK_ICD_FILENAMES": "/usr/share/vulkan/icd.d/lvp_icd.x86_64.json",
    })
    run = subprocess.run([wine, program, windows_path(rom), windows_path(os.path.join(scratch, "profile")), "play"],
                         capture_output=True, timeout=600, env=environment)
    output = run.stdout.decode("utf-8", "replace").replace("\r\n", "\n")
    errors = run.stderr.decode("utf-8", "replace").replace("\r\n", "\n")
    failures = []
    if run.returncode != 0:
        failures.append(f"the run ended with {run.returncode}, not 0")
    heap_reports = [line for line in errors.splitlines() if ":heap:" in line]
    if heap_reports:
        failures.append(f"wine's heap checks reported {len(heap_reports)} lines, the first {heap_reports[0]!r}")
    missing = records_in_order(output, RECORDS)
    if missing is not None:
        failures.append(f"the records are not in order from {missing!r} on")
    if os.path.exists(picture):
        failures += title_picture_faults(*png_pixels(picture))
    else:
        failures.append("the window's picture of the title was not written")
    for failure in failures:
        print(failure)
    if failures:
        shown = [line for line in output.splitlines(True) if line.startswith(("GUEST_GAME_MODE", "LOCKSTEP", "NATIVE_"))]
        print("records:\n" + "".join(shown) + "standard error:\n" + errors[-3000:])
    print(f"{1 - bool(failures)} passed, {int(bool(failures))} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
