#!/usr/bin/env python3
"""Prints every character the game can show: the language files, the game data and the program's own strings.

Usage: glyphs.py REPO_ROOT > glyphs.txt  (the font subsets of the browser build keep exactly these)."""
import pathlib
import re
import sys

root = pathlib.Path(sys.argv[1])
chars = set(chr(c) for c in range(0x20, 0x7F))
files = list((root / "assets").rglob("*.txt")) + list((root / "assets").rglob("*.json"))
sources = list((root / "src").rglob("*.cpp")) + list((root / "src").rglob("*.h"))
for f in files + sources:
    text = f.read_text(encoding="utf-8", errors="replace")
    chars.update(text)
    if f in sources:
        # Characters written as escapes in the program's strings.
        for m in re.finditer(r"\\u([0-9a-fA-F]{4})|\\U([0-9a-fA-F]{8})", text):
            chars.add(chr(int(m.group(1) or m.group(2), 16)))
chars = {c for c in chars if c.isprintable() and c not in "\ufffd"}
sys.stdout.write("".join(sorted(chars)))
