#!/usr/bin/env python3
"""write_test_rom.py <file>: a 12 MiB image in the big-endian byte order (its first word says
so) that the Windows test release takes as its supported ROM; nothing in it needs to run."""
import sys

MEBIBYTE = 1024 * 1024
image = bytearray(12 * MEBIBYTE)
image[0:4] = bytes([0x80, 0x37, 0x12, 0x40])
image[0x20:0x34] = b"WINDOWS TEST RELEASE"
with open(sys.argv[1], "wb") as rom:
    rom.write(image)
