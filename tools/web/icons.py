#!/usr/bin/env python3
"""Draws the home-screen icons of the browser build (PNG, the same picture as web/icon.svg).

Usage: icons.py OUT_DIR"""
import pathlib
import struct
import sys
import zlib


def inside(x, y):
    """The colour at (x, y) in a 64 x 64 picture."""
    if 24 <= x < 40 and 42 <= y < 54:
        return (0xE8, 0x44, 0x2E)
    if 31 <= x < 33 and (10 <= y < 18 or 24 <= y < 33 or 40 <= y < 50):
        return (0xF5, 0xB7, 0x00)
    if 6 <= y < 58:
        t = (y - 6) / 52
        if 26 - 14 * t <= x < 38 + 14 * t:
            return (0x3A, 0x46, 0x56)
    return (0x10, 0x18, 0x20)


def png(size):
    rows = []
    for j in range(size):
        row = bytearray([0])
        for i in range(size):
            row += bytes(inside(i * 64 / size, j * 64 / size))
        rows.append(bytes(row))
    raw = zlib.compress(b"".join(rows), 9)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", raw) + chunk(b"IEND", b""))


out = pathlib.Path(sys.argv[1])
out.mkdir(parents=True, exist_ok=True)
for size in (192, 512):
    (out / f"icon-{size}.png").write_bytes(png(size))
