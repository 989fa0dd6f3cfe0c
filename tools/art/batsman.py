"""The batsman: six layered frame lists of 60 frames on one shared frame number.

Layers (bottom to top) and the offset the game places each at, from the batsman's
origin, which stands at (110, H-245) on the pitch:
    shadow (5, 138)  body (0, 0)  collar (19, 26)  head (19.5, 21.5)  helmet (19, 7.5)
    bat (-52.5, -12.5)
Every frame of a layer is drawn on a fixed canvas starting at that offset, so the
parts move inside the canvas and the game never repositions them.

body, helmet and collar are tinted with the team kit (multiply), so they are drawn in
white and greys; the head layer (face, neck and the white pads), the shadow and the
bat (with the gloves) keep their own colours.

Frames 0..47 are the stance (a 2-s loop with slight breathing and a bat tap), 47..59
the swing. During the swing the hands and the bat angle follow the game's bat box
table (hands = box pivot, bat along the box, rotation clockwise from pointing down),
so the painted bat is where the hit test looks for it.
"""
import math

from palette import *
from svg import Svg, write, frames, poly_d

LAYERS = {
    # name: (prefix, offset, canvas size)
    "shadow": ("batsman/shadow/shadow00", (5.0, 138.0), (100, 34)),
    "body": ("batsman/body/body00", (0.0, 0.0), (150, 170)),
    "collar": ("batsman/colar/colar00", (19.0, 26.0), (70, 60)),
    "head": ("batsman/head/head00", (19.5, 21.5), (100, 145)),
    "helmet": ("batsman/helmet/helmet00", (19.0, 7.5), (76, 66)),
    "bat": ("batsman/bat/bat00", (-52.5, -12.5), (262, 212)),
}

# swing keys: frame -> (hands = bat-box pivot, bat rotation, shoulder, hip, front foot)
SWING = {
    47: ((40, 90), 30, (44, 52), (42, 100), (66, 158)),
    48: ((40, 90), 120, (42, 52), (41, 100), (66, 158)),
    49: ((40, 90), 120, (41, 53), (40, 100), (68, 155)),
    50: ((20, 80), 190, (40, 54), (40, 101), (73, 151)),
    51: ((20, 80), 190, (42, 55), (42, 101), (78, 153)),
    52: ((30, 95), 170, (44, 58), (45, 102), (82, 158)),
    53: ((45, 100), 135, (47, 60), (48, 103), (84, 158)),
    54: ((65, 105), 100, (50, 62), (50, 104), (84, 158)),
    55: ((90, 85), 20, (56, 60), (52, 103), (84, 158)),
    56: ((100, 70), -30, (60, 56), (53, 102), (84, 158)),
    57: ((107, 50), -40, (62, 53), (53, 101), (84, 158)),
    58: ((105, 30), -50, (62, 50), (52, 100), (84, 158)),
    59: ((85, 20), -85, (58, 50), (51, 100), (84, 158)),
}

ARM = 26.0
LEG = 30.5
BAT_LEN = 88.0
HANDLE = 26.0

OUTLINE = "#2b303b"     # stays dark under any kit tint
KIT_LIGHT = "#ffffff"
KIT_MID = "#e3e7ee"
KIT_SHADE = "#c4cad5"


def bat_dir(rot):
    a = math.radians(rot)
    return (-math.sin(a), math.cos(a))


def pose(f):
    if f < 47:
        p = math.sin(2 * math.pi * f / 47.0)
        tap = math.sin(4 * math.pi * f / 47.0)
        return dict(hands=(40, 90 + 0.6 * p), rot=30 + 2.5 * tap, shoulder=(44, 52 - 1.3 * p), hip=(42, 100 - 0.4 * p),
                    front=(66, 158), back=(30, 158))
    hands, rot, shoulder, hip, front = SWING[f]
    back = (30, 158) if f < 54 else (32, 157)
    return dict(hands=hands, rot=rot, shoulder=shoulder, hip=hip, front=front, back=back)


def ik(a, b, l1, l2, prefer):
    """Joint of a two-bone limb from a to b; prefer(j1, j2) picks one of the two bends."""
    dx, dy = b[0] - a[0], b[1] - a[1]
    d = math.hypot(dx, dy)
    d = min(max(d, 1e-3), l1 + l2 - 1e-3)
    ang = math.atan2(dy, dx)
    k = math.acos(max(-1.0, min(1.0, (l1 * l1 + d * d - l2 * l2) / (2 * l1 * d))))
    j1 = (a[0] + l1 * math.cos(ang + k), a[1] + l1 * math.sin(ang + k))
    j2 = (a[0] + l1 * math.cos(ang - k), a[1] + l1 * math.sin(ang - k))
    return prefer(j1, j2)


def reach(a, b, l1, l2, prefer):
    """Joint and reachable end point of a limb aiming from a at b."""
    j = ik(a, b, l1, l2, prefer)
    ang = math.atan2(b[1] - j[1], b[0] - j[0])
    dist = math.hypot(b[0] - j[0], b[1] - j[1])
    e = (j[0] + min(l2, dist) * math.cos(ang), j[1] + min(l2, dist) * math.sin(ang))
    return j, e


def lower(j1, j2):
    return j1 if j1[1] > j2[1] else j2


def forward(j1, j2):
    return j1 if j1[0] > j2[0] else j2


def limb(s, pts, width, color):
    d = poly_d(pts)
    s.path(d, fill="none", stroke=OUTLINE, stroke_width=width + 3, stroke_linecap="round", stroke_linejoin="round")
    s.path(d, fill="none", stroke=color, stroke_width=width, stroke_linecap="round", stroke_linejoin="round")


def hand_points(ps):
    u = bat_dir(ps["rot"])
    hx, hy = ps["hands"]
    return (hx + u[0] * 5, hy + u[1] * 5), (hx + u[0] * 14, hy + u[1] * 14)


def head_centre(ps):
    sx, sy = ps["shoulder"]
    return (sx + 5, sy - 22)


def draw_body(s, ps):
    hip, sh = ps["hip"], ps["shoulder"]
    top_hand, bottom_hand = hand_points(ps)
    # far arm behind the torso
    far_sh = (sh[0] - 3, sh[1] + 1)
    j, e = reach(far_sh, top_hand, ARM, ARM, lower)
    limb(s, [far_sh, j, e], 9, KIT_SHADE)
    # legs: knees forward
    for foot, col in ((ps["back"], KIT_MID), (ps["front"], KIT_LIGHT)):
        knee, end = reach(hip, (foot[0], foot[1] - 4), LEG, LEG, forward)
        limb(s, [hip, knee, end], 13, col)
        s.ellipse(end[0] + 4, foot[1] - 1, 9, 4.5, fill="#3a404c", stroke=OUTLINE, stroke_width=1.5)
    # torso
    limb(s, [hip, sh], 25, KIT_LIGHT)
    s.path(poly_d([(hip[0] - 7, hip[1] - 2), (sh[0] - 8, sh[1] + 4)]), fill="none", stroke=KIT_SHADE, stroke_width=7, stroke_linecap="round")
    s.path(poly_d([(hip[0] - 12, hip[1] + 2), (hip[0] + 12, hip[1] + 2)]), fill="none", stroke=KIT_SHADE, stroke_width=3, stroke_linecap="round")
    # near arm
    near_sh = (sh[0] + 2, sh[1] + 2)
    j, e = reach(near_sh, bottom_hand, ARM, ARM, lower)
    limb(s, [near_sh, j, e], 9, KIT_LIGHT)


def draw_collar(s, ps):
    cx, cy = head_centre(ps)
    band = [(cx - 10, cy + 15), (cx + 7, cy + 16)]
    s.path(poly_d(band), fill="none", stroke=OUTLINE, stroke_width=8, stroke_linecap="round")
    s.path(poly_d(band), fill="none", stroke=KIT_LIGHT, stroke_width=5, stroke_linecap="round")
    s.polygon([(cx + 2, cy + 15), (cx + 9, cy + 15), (cx + 5, cy + 22)], fill=KIT_LIGHT, stroke=OUTLINE, stroke_width=1.5, stroke_linejoin="round")


def draw_head(s, ps):
    cx, cy = head_centre(ps)
    # pads over the shins, untinted white
    hip = ps["hip"]
    for foot in (ps["back"], ps["front"]):
        knee, end = reach(hip, (foot[0], foot[1] - 4), LEG, LEG, forward)
        top = (knee[0] + (end[0] - knee[0]) * -0.08, knee[1] + (end[1] - knee[1]) * -0.08)
        limb(s, [top, (end[0], end[1] - 2)], 15, "#f7f7f2")
        for t in (0.3, 0.55, 0.8):
            px, py = top[0] + (end[0] - top[0]) * t, top[1] + (end[1] - top[1]) * t
            s.line(px - 4, py, px + 4, py, stroke="#c9c9bf", stroke_width=1.6, stroke_linecap="round")
    # neck and face
    s.path(poly_d([(cx - 3, cy + 6), (cx - 4, cy + 14)]), fill="none", stroke=SKIN_DARK, stroke_width=9, stroke_linecap="round")
    s.circle(cx, cy, 11.5, fill=SKIN, stroke=OUTLINE, stroke_width=2)
    s.circle(cx + 10.5, cy + 2, 3, fill=SKIN, stroke=OUTLINE, stroke_width=1.5)
    s.circle(cx + 6, cy - 1, 1.6, fill=INK)
    s.circle(cx - 3, cy + 1, 3.4, fill=SKIN_DARK)


def draw_helmet(s, ps):
    cx, cy = head_centre(ps)
    r = 13.5
    a0, a1 = math.radians(150), math.radians(355)
    start = (cx + r * math.cos(a0), cy + r * math.sin(a0) + 6)
    d = "M%.1f,%.1f L%.1f,%.1f A%.1f,%.1f 0 1,1 %.1f,%.1f L%.1f,%.1f L%.1f,%.1f Z" % (
        start[0], start[1], cx + r * math.cos(a0), cy + r * math.sin(a0), r, r,
        cx + r * math.cos(a1), cy + r * math.sin(a1), cx + r + 7, cy + 0.5, cx + 4, cy + 1.5)
    s.path(d, fill=KIT_LIGHT, stroke=OUTLINE, stroke_width=2, stroke_linejoin="round")
    s.path("M%.1f,%.1f A%.1f,%.1f 0 0,1 %.1f,%.1f" % (cx - 8, cy - 7, r - 4, r - 4, cx + 5, cy - 10), fill="none",
           stroke=KIT_SHADE, stroke_width=3, stroke_linecap="round")
    # face guard in front of the face
    g = "#59606e"
    s.path("M%.1f,%.1f Q%.1f,%.1f %.1f,%.1f" % (cx + 8, cy + 1.5, cx + 16, cy + 6, cx + 9, cy + 14), fill="none", stroke=g, stroke_width=2)
    s.path("M%.1f,%.1f L%.1f,%.1f M%.1f,%.1f L%.1f,%.1f" % (cx + 9, cy + 6, cx + 15, cy + 6.5, cx + 7, cy + 10.5, cx + 13, cy + 11),
           fill="none", stroke=g, stroke_width=1.8, stroke_linecap="round")


def draw_shadow(s, ps):
    fx = (ps["back"][0] + ps["front"][0]) / 2.0
    spread = ps["front"][0] - ps["back"][0]
    s.ellipse(fx + 4, 159, 22 + spread * 0.55, 6.5, fill=INK, fill_opacity=0.32)


def draw_bat(s, ps, prev):
    if prev is not None:
        swoosh(s, prev, ps)
    u = bat_dir(ps["rot"])
    v = (-u[1], u[0])
    hx, hy = ps["hands"]

    def at(t, side):
        return (hx + u[0] * t + v[0] * side, hy + u[1] * t + v[1] * side)

    blade = [at(HANDLE - 2, -5), at(HANDLE + 4, -6.5), at(BAT_LEN - 3, -6.5), at(BAT_LEN, -4), at(BAT_LEN, 4),
             at(BAT_LEN - 3, 6.5), at(HANDLE + 4, 6.5), at(HANDLE - 2, 5)]
    s.polygon(blade, fill=WOOD, stroke=WOOD_DARK, stroke_width=2, stroke_linejoin="round")
    s.path(poly_d([at(HANDLE + 6, 1.5), at(BAT_LEN - 6, 1.5)]), fill="none", stroke=WOOD_DARK, stroke_width=1.5, stroke_opacity=0.6)
    s.path(poly_d([at(HANDLE + 10, -3), at(HANDLE + 22, -3)]), fill="none", stroke=RED, stroke_width=2.5)
    s.path(poly_d([at(0, 0), at(HANDLE, 0)]), fill="none", stroke=OUTLINE, stroke_width=6.5, stroke_linecap="round")
    s.path(poly_d([at(0, 0), at(HANDLE, 0)]), fill="none", stroke="#3d4f9a", stroke_width=4, stroke_linecap="round")
    for t in (5, 14):
        p = at(t, 0)
        s.circle(p[0], p[1], 6.3, fill="#f7f7f2", stroke=OUTLINE, stroke_width=1.6)
        s.circle(p[0] + v[0] * 2, p[1] + v[1] * 2, 2.2, fill=SKY_LIGHT)


def swoosh(s, a, b):
    """Pale arc the bat head swept since the previous frame."""
    steps = 6
    tips, mids = [], []
    for i in range(steps + 1):
        t = i / float(steps)
        hx = a["hands"][0] + (b["hands"][0] - a["hands"][0]) * t
        hy = a["hands"][1] + (b["hands"][1] - a["hands"][1]) * t
        u = bat_dir(a["rot"] + (b["rot"] - a["rot"]) * t)
        tips.append((hx + u[0] * BAT_LEN, hy + u[1] * BAT_LEN))
        mids.append((hx + u[0] * 40, hy + u[1] * 40))
    s.polygon(tips + mids[::-1], fill=WHITE, fill_opacity=0.32)
    s.path(poly_d(tips), fill="none", stroke=WHITE, stroke_width=3, stroke_opacity=0.55, stroke_linecap="round")


DRAW = {"shadow": draw_shadow, "body": draw_body, "collar": draw_collar, "head": draw_head, "helmet": draw_helmet}


def build():
    for layer, (prefix, (ox, oy), (w, h)) in LAYERS.items():
        for f, name in enumerate(frames(prefix, 60)):
            ps = pose(f)
            s = Svg(w, h)
            s.open("translate(%.1f,%.1f)" % (-ox, -oy))
            if layer == "bat":
                prev = pose(f - 1) if 53 <= f <= 57 else None
                draw_bat(s, ps, prev)
            else:
                DRAW[layer](s, ps)
            s.close()
            write(name, s)
