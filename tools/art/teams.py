"""Team logos: "kro_teams/team_logo_N" (franchise league, 1..12) and
"national_teams/team_logo_N" (national sides, 1..15).

90 x 90: tiles stand 110-180 apart with a 100-wide name 90 below the tile top; the
boards draw them at 0.43-0.9. Logo numbers in use: league 2,3,4,5,7,8,10,11,12 with
9 as the placeholder; national 1..14 with 15 as the placeholder. Every emblem is an
invented shape and symbol in its side's colours; none copies a real mark or flag.
"""
import math

from palette import *
from svg import Svg, write, star_pts, reg_pts, poly_d, arc_pts
import common as c

C = 45.0  # centre


def shape_path(kind):
    if kind == "shield":
        return "M45,4 L82,14 V44 Q82,72 45,87 Q8,72 8,44 V14 Z"
    if kind == "circle":
        return "M45,4 A41,41 0 1,1 44.9,4 Z"
    if kind == "hex":
        return poly_d(reg_pts(45, 45, 42, 6, rot=-90), closed=True)
    if kind == "diamond":
        return "M45,3 Q52,3 58,10 L80,32 Q87,45 80,58 L58,80 Q45,90 32,80 L10,58 Q3,45 10,32 L32,10 Q38,3 45,3 Z"
    if kind == "square":
        return "M20,5 H70 Q85,5 85,20 V70 Q85,85 70,85 H20 Q5,85 5,70 V20 Q5,5 20,5 Z"
    if kind == "pennant":
        return "M10,6 H80 V60 L45,86 L10,60 Z"
    raise ValueError(kind)


def symbol(s, kind, col, edge=INK):
    k = dict(fill=col, stroke=edge, stroke_width=2.5, stroke_linejoin="round")
    if kind == "bolt":
        s.polygon([(52, 16), (30, 50), (43, 50), (36, 74), (62, 38), (48, 38), (56, 16)], **k)
    elif kind == "crown":
        s.polygon([(22, 62), (18, 30), (32, 44), (45, 22), (58, 44), (72, 30), (68, 62)], **k)
        s.rect(22, 62, 46, 8, **k)
    elif kind == "sun":
        for i in range(12):
            a = math.radians(i * 30)
            s.polygon([(45 + 16 * math.cos(a - 0.2), 45 + 16 * math.sin(a - 0.2)), (45 + 31 * math.cos(a), 45 + 31 * math.sin(a)),
                       (45 + 16 * math.cos(a + 0.2), 45 + 16 * math.sin(a + 0.2))], **k)
        s.circle(45, 45, 15, **k)
    elif kind == "flame":
        s.path("M45,14 Q66,38 60,56 Q56,72 45,74 Q30,72 28,56 Q26,44 38,32 Q38,46 45,48 Q40,30 45,14 Z", **k)
    elif kind == "mountain":
        s.polygon([(14, 68), (36, 30), (46, 46), (56, 22), (78, 68)], **k)
        s.polygon([(50, 32), (56, 22), (62, 32), (56, 30)], fill=WHITE)
    elif kind == "wave":
        for dy in (-12, 4):
            s.path("M16,%d Q26,%d 36,%d T56,%d T76,%d" % (50 + dy, 38 + dy, 50 + dy, 50 + dy, 50 + dy), fill="none",
                   stroke=edge, stroke_width=9, stroke_linecap="round")
            s.path("M16,%d Q26,%d 36,%d T56,%d T76,%d" % (50 + dy, 38 + dy, 50 + dy, 50 + dy, 50 + dy), fill="none",
                   stroke=col, stroke_width=5, stroke_linecap="round")
    elif kind == "chevron":
        for dy in (0, 18):
            s.polygon([(18, 34 + dy), (45, 18 + dy), (72, 34 + dy), (72, 44 + dy), (45, 28 + dy), (18, 44 + dy)], **k)
    elif kind == "bats":
        for sgn in (-1, 1):
            s.open("rotate(%d,45,45)" % (sgn * 35))
            s.rrect(40, 14, 10, 48, 4, **k)
            s.rect(43, 60, 4, 14, fill=edge)
            s.close()
        s.circle(45, 66, 7, fill=LEATHER, stroke=edge, stroke_width=2)
    elif kind == "star":
        s.polygon(star_pts(45, 47, 30, 13), **k)
    elif kind == "wing":
        s.path("M18,58 Q24,26 64,20 Q56,30 70,30 Q58,38 68,42 Q54,48 60,54 Q40,56 18,58 Z", **k)
    elif kind == "horns":
        s.path("M22,24 Q26,56 45,60 Q64,56 68,24 Q60,46 45,48 Q30,46 22,24 Z", **k)
        s.circle(45, 64, 9, **k)
    elif kind == "arrow":
        s.polygon([(16, 45), (46, 20), (46, 36), (74, 36), (74, 54), (46, 54), (46, 70)], **k)
    elif kind == "leaf":
        s.path("M45,14 Q70,34 45,76 Q20,34 45,14 Z", **k)
        s.path("M45,22 V70", fill="none", stroke=edge, stroke_width=2.5)
    elif kind == "gem":
        s.polygon([(26, 36), (36, 22), (54, 22), (64, 36), (45, 70)], **k)
        s.path("M26,36 H64 M36,22 L45,70 L54,22", fill="none", stroke=edge, stroke_width=2)
    elif kind == "anchor":
        s.path("M45,20 V70 M30,34 H60 M22,54 Q26,70 45,72 Q64,70 68,54", fill="none", stroke=edge, stroke_width=9, stroke_linecap="round")
        s.path("M45,20 V70 M30,34 H60 M22,54 Q26,70 45,72 Q64,70 68,54", fill="none", stroke=col, stroke_width=5, stroke_linecap="round")
        s.circle(45, 18, 6, **k)
    elif kind == "question":
        from glyphs import words
        words(s, "?", 45, 64, 38, col, outline=edge)
    else:
        raise ValueError(kind)


def emblem(name, shape, sym, base, band, sym_col, ring=GOLD):
    s = Svg(90, 90)
    d = shape_path(shape)
    s.path(d, fill=s.lin([(0, base), (1, band)]), stroke=INK, stroke_width=4, stroke_linejoin="round")
    s.open("translate(45,45) scale(0.86) translate(-45,-45)")
    s.path(d, fill="none", stroke=ring, stroke_width=3, stroke_linejoin="round")
    s.close()
    s.open("translate(45,46) scale(0.78) translate(-45,-45)")
    symbol(s, sym, sym_col)
    s.close()
    s.path("M20,16 Q45,6 70,16", fill="none", stroke=WHITE, stroke_width=4, stroke_opacity=0.25, stroke_linecap="round")
    write(name, s)


# logo number: (shape, symbol, base, band, symbol colour, ring)
LEAGUE = {
    1: ("shield", "star", "#2f8f8a", "#175450", GOLD_LIGHT, WHITE),
    2: ("shield", "anchor", "#1f4fa8", "#0f2a66", "#ff5b45", GOLD),
    3: ("circle", "flame", "#f0453c", "#9a1c16", GOLD_LIGHT, WHITE),
    4: ("hex", "bolt", "#27285a", "#121330", "#ffa92f", "#ffa92f"),
    5: ("shield", "crown", "#1f63c6", "#0e3472", GOLD, GOLD),
    6: ("diamond", "gem", "#6a3fb0", "#35186a", CYAN, WHITE),
    7: ("pennant", "horns", "#a11212", "#5a0707", "#ffa92f", GOLD),
    8: ("circle", "sun", "#ff7a3d", "#b8401a", GOLD_LIGHT, INK),
    9: ("shield", "bats", "#6d7788", "#3c4352", WOOD, GREY_LIGHT),
    10: ("hex", "wing", "#f7c411", "#c08a05", "#c0392b", "#b8443a"),
    11: ("diamond", "chevron", "#3a3ea8", "#1c1f63", "#e0c27a", "#e0c27a"),
    12: ("square", "mountain", "#2668c9", "#133a7a", "#e03a2a", WHITE),
}

NATIONAL = {
    1: ("circle", "wave", "#2b2b2b", "#111111", CYAN, CYAN),
    2: ("shield", "gem", "#0c7a43", "#034225", GOLD, GOLD),
    3: ("circle", "sun", "#3a3ae6", "#15157a", GOLD, GOLD),
    4: ("hex", "leaf", "#1f8a2a", "#0a4a14", LIME, WHITE),
    5: ("shield", "chevron", "#1a8ee6", "#0a4ea8", "#ff6a2a", WHITE),
    6: ("circle", "star", "#e8d92a", "#a89a10", "#1f5a2a", "#1f5a2a"),
    7: ("shield", "crown", "#24508f", "#0f2748", WHITE, "#d8d4c0"),
    8: ("diamond", "mountain", "#2a8a3a", "#0f4a1a", GOLD, "#d8342a"),
    9: ("circle", "flame", "#1f7a3a", "#0c4220", "#e0392b", GOLD),
    10: ("square", "wave", "#2a9a4a", "#116030", WHITE, WHITE),
    11: ("hex", "horns", "#2a63c2", "#12357a", "#e0452b", WHITE),
    12: ("shield", "wing", "#8a0c2d", "#4a0418", "#fdcc01", "#fdcc01"),
    13: ("diamond", "bolt", "#1f3f8a", "#0c1f4a", WHITE, CYAN),
    14: ("pennant", "arrow", "#2a8a4a", "#0f4a24", "#e8e8e8", "#e0392b"),
    15: ("circle", "question", "#6d7788", "#3c4352", WHITE, GREY_LIGHT),
}


def build():
    for n, args in LEAGUE.items():
        emblem("kro_teams/team_logo_%d" % n, *args)
    for n, args in NATIONAL.items():
        emblem("national_teams/team_logo_%d" % n, *args)
