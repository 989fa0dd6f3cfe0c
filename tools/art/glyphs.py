"""A single-stroke capital font drawn as paths, for words painted into pictures.

Glyphs live on a grid 6 units high (cap height); x grows right, y down. Each glyph
is a width and a list of polylines. Drawn with round caps and joins they read as a
bold geometric face at any size, and need no font at run time.
"""
from svg import arc_pts, poly_d, fmt


def _a(cx, cy, rx, ry, a0, a1):
    return arc_pts(cx, cy, rx, ry, a0, a1)


GLYPHS = {
    "A": (4, [[(0, 6), (2, 0), (4, 6)], [(0.75, 3.9), (3.25, 3.9)]]),
    "B": (4, [[(0, 6), (0, 0), (2.4, 0)] + _a(2.4, 1.5, 1.5, 1.5, -90, 90) + [(0, 3)],
              [(0, 3), (2.5, 3)] + _a(2.5, 4.5, 1.5, 1.5, -90, 90) + [(0, 6)]]),
    "C": (4, [_a(2.1, 3, 2.1, 3, -48, -312)]),
    "D": (4, [[(0, 0), (0, 6), (1.6, 6)] + _a(1.6, 3, 2.4, 3, 90, -90) + [(0, 0)]]),
    "E": (3.6, [[(3.6, 0), (0, 0), (0, 6), (3.6, 6)], [(0, 3), (2.8, 3)]]),
    "F": (3.6, [[(3.6, 0), (0, 0), (0, 6)], [(0, 3), (2.8, 3)]]),
    "G": (4.2, [_a(2.1, 3, 2.1, 3, -48, -360) + [(2.4, 3)]]),
    "H": (4, [[(0, 0), (0, 6)], [(4, 0), (4, 6)], [(0, 3), (4, 3)]]),
    "I": (0, [[(0, 0), (0, 6)]]),
    "J": (3.4, [[(3.4, 0), (3.4, 4.3)] + _a(1.7, 4.3, 1.7, 1.7, 0, 180)]),
    "K": (3.8, [[(0, 0), (0, 6)], [(3.8, 0), (0, 3.8)], [(1.3, 2.7), (3.9, 6)]]),
    "L": (3.4, [[(0, 0), (0, 6), (3.4, 6)]]),
    "M": (5, [[(0, 6), (0, 0), (2.5, 4.2), (5, 0), (5, 6)]]),
    "N": (4, [[(0, 6), (0, 0), (4, 6), (4, 0)]]),
    "O": (4.4, [_a(2.2, 3, 2.2, 3, 0, 360)]),
    "P": (3.8, [[(0, 6), (0, 0), (2.2, 0)] + _a(2.2, 1.65, 1.6, 1.65, -90, 90) + [(0, 3.3)]]),
    "Q": (4.4, [_a(2.2, 3, 2.2, 3, 0, 360), [(2.8, 4.4), (4.5, 6.3)]]),
    "R": (3.9, [[(0, 6), (0, 0), (2.2, 0)] + _a(2.2, 1.65, 1.6, 1.65, -90, 90) + [(0, 3.3)], [(2.0, 3.3), (3.9, 6)]]),
    "S": (3.8, [_a(1.9, 1.5, 1.8, 1.5, -20, -270) + _a(1.9, 4.5, 1.9, 1.5, -90, 160)]),
    "T": (4, [[(0, 0), (4, 0)], [(2, 0), (2, 6)]]),
    "U": (4, [[(0, 0), (0, 4)] + _a(2, 4, 2, 2, 180, 0) + [(4, 0)]]),
    "V": (4.2, [[(0, 0), (2.1, 6), (4.2, 0)]]),
    "W": (5.6, [[(0, 0), (1.4, 6), (2.8, 1.6), (4.2, 6), (5.6, 0)]]),
    "X": (4, [[(0, 0), (4, 6)], [(4, 0), (0, 6)]]),
    "Y": (4, [[(0, 0), (2, 3.1), (4, 0)], [(2, 3.1), (2, 6)]]),
    "Z": (4, [[(0, 0), (4, 0), (0, 6), (4, 6)]]),
    "0": (3.8, [_a(1.9, 3, 1.9, 3, 0, 360)]),
    "1": (2.2, [[(0, 1.3), (1.8, 0), (1.8, 6)]]),
    "2": (3.8, [_a(1.9, 1.8, 1.9, 1.8, -170, 15) + [(0, 6), (3.9, 6)]]),
    "3": (3.8, [_a(1.9, 1.5, 1.7, 1.5, -160, 90) + _a(1.9, 4.5, 1.9, 1.5, -90, 160)]),
    "4": (4, [[(3, 6), (3, 0), (0, 4.2), (4.1, 4.2)]]),
    "5": (3.8, [[(3.6, 0), (0.5, 0), (0.3, 2.8)] + _a(1.9, 4.05, 1.95, 1.95, -140, 150)]),
    "6": (3.8, [_a(2.1, 3.6, 1.9, 3.6, -72, -180) + _a(1.9, 4.1, 1.9, 1.9, 180, 540)]),
    "7": (3.8, [[(0, 0), (3.8, 0), (1.3, 6)]]),
    "8": (3.8, [_a(1.9, 1.45, 1.6, 1.45, 0, 360), _a(1.9, 4.5, 1.9, 1.5, 0, 360)]),
    "9": (3.8, [_a(1.9, 1.9, 1.9, 1.9, 0, 360), _a(1.7, 2.4, 2.1, 3.6, 0, 110)]),
    "+": (4, [[(2, 1.2), (2, 4.8)], [(0.2, 3), (3.8, 3)]]),
    "-": (3, [[(0.2, 3.2), (2.8, 3.2)]]),
    "!": (0, [[(0, 0), (0, 4.1)], [(0, 5.95), (0, 6)]]),
    ".": (0, [[(0, 5.95), (0, 6)]]),
    ":": (0, [[(0, 1.9), (0, 1.95)], [(0, 5.2), (0, 5.25)]]),
    "?": (3.8, [_a(1.9, 1.6, 1.9, 1.6, -170, 90) + [(1.9, 4.2)], [(1.9, 5.95), (1.9, 6)]]),
    "*": (3.6, [[(1.8, 0.9), (1.8, 5.1)], [(0, 1.95), (3.6, 4.05)], [(3.6, 1.95), (0, 4.05)]]),
    "/": (3, [[(3, 0), (0, 6)]]),
    "'": (0, [[(0, 0), (0, 1.6)]]),
}

GAP = 1.7        # space between glyphs, in grid units
SPACE = 2.6      # width of a blank


def text_width(s, size, weight=0.2):
    u = size / 6.0
    w = 0.0
    for i, ch in enumerate(s):
        w += SPACE if ch == " " else GLYPHS[ch][0]
        if i < len(s) - 1:
            w += GAP
    return w * u + size * weight   # the stroke overhangs by half its width on each side


def text_d(s, x, y, size, anchor="middle", weight=0.2):
    """Path data of `s` with its cap-height box of `size` standing on baseline y.
    anchor: start, middle or end at x."""
    u = size / 6.0
    tw = text_width(s, size, weight) - size * weight
    if anchor == "middle":
        x0 = x - tw / 2.0
    elif anchor == "end":
        x0 = x - tw
    else:
        x0 = x
    top = y - size
    d = []
    cx = x0
    for ch in s:
        if ch == " ":
            cx += (SPACE + GAP) * u
            continue
        w, strokes = GLYPHS[ch]
        for st in strokes:
            d.append(poly_d([(cx + px * u, top + py * u) for px, py in st]))
        cx += (w + GAP) * u
    return " ".join(d)


def words(svg, s, x, y, size, color, outline=None, anchor="middle", weight=0.2, shadow=None, outline_w=None):
    """Paints a word: optional drop shadow, dark outline, then the letters."""
    d = text_d(s, x, y, size, anchor, weight)
    sw = size * weight
    common = dict(fill="none", stroke_linecap="round", stroke_linejoin="round")
    if shadow:
        svg.add('<g transform="translate(%s,%s)">' % (fmt(size * 0.06), fmt(size * 0.08)))
        svg.path(d, stroke=shadow, stroke_width=sw + (outline_w if outline_w else sw * 0.9), stroke_opacity=0.5, **common)
        svg.add("</g>")
    if outline:
        svg.path(d, stroke=outline, stroke_width=sw + (outline_w if outline_w else sw * 0.9), **common)
    svg.path(d, stroke=color, stroke_width=sw, **common)
