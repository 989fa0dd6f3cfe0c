"""Trophies, one per tournament key without "_e": "kro19_2over" ... "qv19_10over".

130 x 160: the final page shows them at 1.2 (cup page 1.5), the trophy cabinet at 0.9,
and the trophy animation bounces one in at the canvas centre and zooms it to 3.
Each season has its own cup shape and ribbon colour; the plinth plate carries the overs.
"""
from palette import *
from svg import Svg, write, star_pts
from glyphs import words
import common as c

SEASONS = {
    "kro19": ("bowl", GOLD_LIGHT, GOLD, GOLD_DARK, SKY),
    "kro18": ("bowl", "#f4f7fb", "#c3ccd8", "#7f8a9c", RED),
    "qv19": ("globe", GOLD_LIGHT, GOLD, GOLD_DARK, GRASS_LIGHT),
}


def cup(name, shape, light, mid, dark, ribbon, overs):
    s = Svg(130, 160)
    s.ellipse(65, 152, 50, 6, fill=INK, fill_opacity=0.35)
    body = dict(fill=s.lin([(0, light), (0.45, mid), (1, dark)], 0, 0, 1, 0), stroke=INK, stroke_width=3, stroke_linejoin="round")
    if shape == "bowl":
        # handles, then the bowl
        for sgn in (-1, 1):
            x = 65 + sgn * 38
            s.path("M%d,30 Q%d,32 %d,50 Q%d,68 %d,72" % (65 + sgn * 30, x + sgn * 16, x + sgn * 12, x + sgn * 6, 65 + sgn * 22),
                   fill="none", stroke=INK, stroke_width=10, stroke_linecap="round")
            s.path("M%d,30 Q%d,32 %d,50 Q%d,68 %d,72" % (65 + sgn * 30, x + sgn * 16, x + sgn * 12, x + sgn * 6, 65 + sgn * 22),
                   fill="none", stroke=mid, stroke_width=5, stroke_linecap="round")
        s.path("M24,18 H106 Q106,70 72,84 V96 H58 V84 Q24,70 24,18 Z", **body)
        s.ellipse(65, 19, 41, 6, fill=dark, stroke=INK, stroke_width=2.5)
        s.path("M36,28 Q38,60 56,74", fill="none", stroke=WHITE, stroke_width=5, stroke_opacity=0.5, stroke_linecap="round")
    else:
        s.path("M58,70 Q46,86 52,100 H78 Q84,86 72,70 Z", **body)
        s.circle(65, 44, 32, fill=s.rad([(0, light), (0.6, mid), (1, dark)], 0.35, 0.3, 0.75), stroke=INK, stroke_width=3)
        s.path("M33,44 H97 M65,12 Q45,44 65,76 M65,12 Q85,44 65,76", fill="none", stroke=dark, stroke_width=2.5)
        s.ellipse(54, 32, 8, 5, fill=WHITE, fill_opacity=0.55)
    s.polygon(star_pts(65, 44 if shape == "globe" else 46, 11, 5), fill=WHITE, stroke=INK, stroke_width=1.5, stroke_linejoin="round")
    # stem, ribbon and plinth
    s.path("M50,96 H80 L86,108 H44 Z", **body)
    s.path("M44,104 Q65,116 86,104 L90,112 Q65,124 40,112 Z", fill=ribbon, stroke=INK, stroke_width=2.5, stroke_linejoin="round")
    s.rrect(30, 112, 70, 38, 8, fill=s.lin([(0, "#3b2a1c"), (1, "#1e140c")]), stroke=INK, stroke_width=3)
    s.rrect(38, 118, 54, 26, 5, fill=s.lin([(0, light), (1, mid)]), stroke=INK, stroke_width=1.5)
    words(s, str(overs), 65, 139, 17, INK, weight=0.24)
    write(name, s)


def build():
    for key, args in SEASONS.items():
        for overs in (2, 5, 10):
            cup("%s_%dover" % (key, overs), *args, overs=overs)
