#!/usr/bin/env python3
"""Writes every picture of the game as SVG under assets/, named by texture name
("gamescreen/cricket_bg" -> assets/gamescreen/cricket_bg.svg), and lists them with
their pixel sizes in tools/art/manifest.txt.

Python 3 standard library only. Run from anywhere: python3 tools/art/generate.py
"""
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import svg  # noqa: E402
import menu, gamescreen, batsman, teams, cups, pages, splash  # noqa: E402,E401

MANIFEST_FILE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "manifest.txt")


def remove_previous():
    """Deletes the pictures the last run wrote, so renamed or dropped ones do not linger."""
    if not os.path.exists(MANIFEST_FILE):
        return
    with open(MANIFEST_FILE) as f:
        for line in f:
            parts = line.split()
            if len(parts) == 2:
                p = os.path.join(svg.ASSETS, parts[0] + ".svg")
                if os.path.exists(p):
                    os.remove(p)


def main():
    remove_previous()
    for module in (menu, gamescreen, batsman, teams, cups, pages, splash):
        module.build()
    with open(MANIFEST_FILE, "w") as f:
        for name in sorted(svg.MANIFEST):
            w, h = svg.MANIFEST[name]
            f.write("%s %dx%d\n" % (name, w, h))
    print("wrote %d pictures under %s" % (len(svg.MANIFEST), svg.ASSETS))


if __name__ == "__main__":
    main()
