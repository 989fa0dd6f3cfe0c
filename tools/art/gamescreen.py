"""The match screen: pitch, HUD boards, meters, signs and the short animations.

Match-screen geometry (canvas units, H = stage height, 480 on a 5:3 screen):
ground line H-80, batsman origin (110, H-245), stumps box x 53..59, y H-145..H-95,
run zones at the right edge x 740..820 stacked from the ground (one) to the sky (six).
The background is 960 x 540 anchored at the bottom centre (x -80..880), so its
ground line lies at y 460 and the batsman's feet at about (230, 453) in it.
"""
import math
import random

from palette import *
from svg import Svg, write, frames, poly_d, round_rect_d, arc_pts, star_pts, reg_pts
from glyphs import words, text_width
import common as c


def build():
    background()
    bars()
    ball()
    timing_dial()
    power_meter()
    boards()
    toggles()
    banners()
    signs()
    stumps()
    fielder()
    out_anim()
    countdown()
    century()
    score_pop()
    touch_hint()
    mp_board()


# The match picture is laid out on 960 x 540 (bottom centre of the stage) and drawn
# with margins, so that it also fills screens wider than 16:9 (up to 1280 units
# across) and taller ones like 4:3 (up to 720 units high) without moving anything.
BG_W, BG_H, BG_MX, BG_MY = 1280, 720, 160, 180
STANDS_UP = 150


def background():
    # The boundary stands high, so the fielder's places (up to 390 above the
    # bottom) are on the grass: the stands and sky are drawn STANDS_UP higher.
    w, h, horizon = 960, 540, 292 - STANDS_UP
    x0, x1, y0 = -BG_MX, w + BG_MX, -BG_MY
    s = Svg(BG_W, BG_H)
    s.open(transform="translate(%d,%d)" % (BG_MX, BG_MY))
    s.rect(x0, y0, x1 - x0, horizon - y0, fill=s.lin([(0, NIGHT), (0.72, NAVY), (1, SKY)], 0, y0, 0, horizon, user=True))
    rnd = random.Random(11)
    s.open(transform="translate(0,%d)" % -STANDS_UP)
    for _ in range(150):
        s.circle(rnd.uniform(x0, x1), rnd.uniform(y0, 150), rnd.choice((0.8, 1.1, 1.5)), fill=WHITE, fill_opacity=rnd.uniform(0.3, 0.85))
    s.circle(760, 70, 26, fill=GOLD_LIGHT, fill_opacity=0.18)
    s.circle(760, 70, 17, fill="#f3efd9", fill_opacity=0.9)
    # floodlight towers with their glow
    for fx in (-90, 70, 520, 900, 1060):
        s.circle(fx, 92, 120, fill=s.rad([(0, GOLD_LIGHT, 0.32), (1, GOLD_LIGHT, 0)]))
        s.polygon([(fx - 5, 108), (fx + 5, 108), (fx + 9, horizon + STANDS_UP), (fx - 9, horizon + STANDS_UP)], fill=INK, fill_opacity=0.85)
        s.rrect(fx - 34, 74, 68, 30, 5, fill=INK)
        for i in range(5):
            for j in range(2):
                s.circle(fx - 26 + i * 13, 82 + j * 14, 5, fill=GOLD_LIGHT)
    # stands: tiers of seats with a crowd speckle, roofs in silhouette; past the
    # 960 frame the curve of the roof goes on as straight wings
    hz = horizon + STANDS_UP
    s.path("M%d,196 L0,170 Q480,120 960,170 L%d,196 L%d,%d L%d,%d Z" % (x0, x1, x1, hz, x0, hz), fill=NAVY_MID)
    s.path("M%d,191 L0,165 Q480,115 960,165 L%d,191 L%d,202 L960,176 Q480,126 0,176 L%d,202 Z" % (x0, x1, x1, x0), fill=INK, fill_opacity=0.8)
    s.path("M%d,244 L0,226 Q480,190 960,226 L%d,244 L%d,%d L%d,%d Z" % (x0, x1, x1, hz, x0, hz), fill=NAVY)
    crowd = [SKY_LIGHT, GOLD, RED, WHITE, CYAN, LIME]
    for _ in range(930):
        x = rnd.uniform(x0, x1)
        top = 172 - 48 * (1 - ((x - 480) / 480.0) ** 2) if 0 <= x <= w else 172 + 26 * min(1.0, (-x if x < 0 else x - w) / BG_MX)
        y = rnd.uniform(top + 6, horizon + STANDS_UP - 10)
        s.circle(x, y, rnd.choice((1.3, 1.7)), fill=rnd.choice(crowd), fill_opacity=0.5)
    s.close()
    horizon += STANDS_UP
    s.open(transform="translate(0,%d)" % -STANDS_UP)
    # advertising boards along the boundary: plain colour blocks, no marks
    s.rect(x0, horizon - 16, x1 - x0, 16, fill=INK)
    for i in range(-2, 14):
        s.rect(i * 80 + 3, horizon - 13, 74, 10, fill=(GOLD, SKY_LIGHT, RED, LIME)[i % 4], fill_opacity=0.75)
    s.close()
    horizon -= STANDS_UP
    # outfield: wide mowing bands getting brighter towards the camera
    s.rect(x0, horizon, x1 - x0, h - horizon, fill=GRASS)
    y = horizon
    band = 14.0
    i = 0
    while y < h:
        if i % 2 == 0:
            s.rect(x0, y, x1 - x0, band, fill=GRASS_LIGHT, fill_opacity=0.35)
        y += band
        band *= 1.18
        i += 1
    # the pitch strip the batsman stands on, seen from the side
    s.polygon([(60, 436), (x1, 429), (x1, 481), (40, 490)], fill=PITCH)
    s.polygon([(60, 436), (x1, 429), (x1, 437), (58, 444)], fill=WHITE, fill_opacity=0.18)
    s.polygon([(40, 490), (x1, 481), (x1, 487), (38, 497)], fill=PITCH_DARK)
    # creases: popping crease in front of the stumps, return crease behind
    s.polygon([(186, 435), (192, 435), (184, 491), (178, 491)], fill=WHITE, fill_opacity=0.9)
    s.polygon([(100, 436), (104, 436), (96, 491), (92, 491)], fill=WHITE, fill_opacity=0.6)
    s.rect(x0, 496, x1 - x0, 44, fill=GRASS_DARK)
    # the bottom strip (960 wide on the stage) goes on into the margins
    for bx in (x0, w):
        s.rect(bx, h - 44, BG_MX, 44, fill=s.lin([(0, NAVY), (1, NIGHT)]))
        s.rect(bx, h - 44, BG_MX, 3, fill=GOLD)
    s.rect(x0, y0, x1 - x0, h - y0, fill=s.lin([(0, INK, 0.0), (0.9, INK, 0.0), (1, INK, 0.4)]))
    s.close()
    write("gamescreen/cricket_bg", s)
    # the power glow: stretched over the pitch art, its vertical scale the charge;
    # strongest at the bottom strip and fading out upwards and at the sides
    s = Svg(64, 128)
    # (bands of rising opacity rather than gradient stops, which not every
    # SVG loader fades)
    for i in range(32):
        t = (i + 1) / 32.0
        s.rect(0, i * 4, 64, 4, fill=MAGENTA, fill_opacity=round(0.85 * t * t, 3))
    write("gamescreen/power_glow", s)


def bars():
    # bottom strip under the meters: stretched to 960 (grid x 20 w 10) and 44 high, so it
    # ends where the power glow's pivot sits (H - 43).
    s = Svg(50, 44)
    s.rect(0, 0, 50, 44, fill=s.lin([(0, NAVY), (1, NIGHT)]))
    s.rect(0, 0, 50, 3, fill=GOLD)
    write("gamescreen/bottom_bg", s)
    # raised middle plate (600 wide, grid x 40 w 10) with slanted shoulders
    s = Svg(90, 44)
    s.path("M0.5,44 L30,2 H60 L89.5,44 Z", fill=s.lin([(0, NAVY_MID), (1, NAVY)]))
    s.path("M0.5,44 L30,2 H60 L89.5,44", fill="none", stroke=GOLD, stroke_width=3, stroke_linejoin="round")
    write("gamescreen/bottom_bg_over", s)


def ball():
    # drawn at scale 0.35: 48 px gives a 17-unit ball
    s = Svg(48, 48)
    s.circle(24, 24, 22, fill=s.rad([(0, "#ff6b5a"), (0.55, LEATHER), (1, "#6e0f0f")], 0.38, 0.35, 0.7), stroke=INK, stroke_width=2)
    s.path("M13,8 Q26,24 13,40", fill="none", stroke=WHITE, stroke_width=2.2, stroke_dasharray="3,2.5")
    s.path("M19,5 Q33,24 19,43", fill="none", stroke=WHITE, stroke_width=2.2, stroke_dasharray="3,2.5")
    s.ellipse(17, 15, 6, 4, fill=WHITE, fill_opacity=0.45)
    write("gamescreen/ball", s)


def _needle_dir(phi, r, cx=63, cy=77):
    a = math.radians(phi)
    return (cx + r * math.sin(a), cy - r * math.cos(a))


def _sector(s, phi0, phi1, r0, r1, **kw):
    outer = [_needle_dir(p, r1) for p in _range(phi0, phi1)]
    inner = [_needle_dir(p, r0) for p in _range(phi1, phi0)]
    s.polygon(outer + inner, **kw)


def _range(a, b, step=4.0):
    n = max(2, int(abs(b - a) / step) + 1)
    return [a + (b - a) * i / n for i in range(n + 1)]


def timing_dial():
    # 126 x 86 half-dial: the needle mask (20 x 80) pivots at (63, 77). The needle angle is
    # -90 (left) .. 90 (right) from straight up; the bat can reach the ball while the needle
    # is between -56 and 11 degrees, and the sweet spot is around -34..-11.
    s = Svg(126, 86)
    _sector(s, -96, 96, 0, 62, fill=NIGHT, stroke=INK, stroke_width=3)
    for phi0, phi1, col in ((-90, -56, RED), (-56, -34, GOLD), (-34, -11, LIME), (-11, 11, GOLD), (11, 90, RED)):
        _sector(s, phi0, phi1, 36, 58, fill=col)
    for p in range(-90, 91, 15):
        a, b = _needle_dir(p, 58), _needle_dir(p, 52)
        s.line(a[0], a[1], b[0], b[1], stroke=INK, stroke_width=1.5)
    s.rect(8, 77, 110, 8, fill=NIGHT)
    s.circle(63, 77, 10, fill=GREY_DARK, stroke=INK, stroke_width=2)
    s.circle(63, 77, 5, fill=GOLD_LIGHT, stroke=INK, stroke_width=1.5)
    write("gamescreen/timing_bg", s)
    # The needle, drawn pointing straight up from the pivot inside the 20 x 80 mask
    # (x 53..73): the dial turns this picture with the mask, so it reads as one
    # tapered needle at every angle. Its tip stops short of the rim (r 58), and a
    # dark edge keeps it clear against red, gold and green alike.
    s = Svg(126, 86)
    tip, base, wide = 77 - 54, 73, 5.0
    s.polygon([(63 - wide - 1.5, base), (63 - 1.6, tip - 1.8), (63 + 1.6, tip - 1.8), (63 + wide + 1.5, base)],
              fill=INK, stroke=INK, stroke_width=1.5, stroke_linejoin="round")
    s.polygon([(63 - wide, base), (63 - 0.5, tip), (63 + 0.5, tip), (63 + wide, base)],
              fill=s.lin([(0, WHITE), (1, GREY_LIGHT)], 0, 0, 0, 1))
    s.line(63, base - 2, 63, tip + 6, stroke=RED, stroke_width=1.4)
    write("gamescreen/timing_fill", s)


def power_meter():
    # 96 x 96 ring; the pie fill reveals power_fill clockwise from the bottom centre as the
    # charge rises from 0.2 to 1.
    s = Svg(96, 96)
    s.circle(48, 48, 46, fill=NIGHT, stroke=INK, stroke_width=3)
    s.circle(48, 48, 39, fill="none", stroke=GREY_DARK, stroke_width=12)
    s.circle(48, 48, 28, fill=NAVY_MID, stroke=INK, stroke_width=2)
    s.polygon([(52, 30), (38, 51), (47, 51), (43, 66), (58, 44), (49, 44)], fill=GOLD, stroke=INK, stroke_width=1.5, stroke_linejoin="round")
    write("gamescreen/power_bg", s)
    s = Svg(96, 96)
    s.circle(48, 48, 39, fill="none", stroke=s.lin([(0, LIME), (0.5, GOLD), (1, MAGENTA)], 0, 1, 1, 0), stroke_width=12)
    s.circle(48, 48, 45, fill="none", stroke=WHITE, stroke_width=1.5, stroke_opacity=0.6)
    write("gamescreen/power_fill", s)


def _slot(s, x, y, w, h, light=False):
    if light:
        s.rrect(x, y, w, h, min(8, h / 2), fill=s.lin([(0, WHITE), (1, GREY_LIGHT)]))
    else:
        s.rrect(x, y, w, h, min(8, h / 2), fill=INK, fill_opacity=0.6)


def boards():
    # score board, top left: runs/wickets in the big slot (12,10,120,40), overs and target
    # below it (12,56,58,26)+(74,56,58,26), the two logos at scale 0.5 (45 px) at
    # (150,8) and (240,8) with "Vs" between, status and current batsman on the bottom band.
    s = Svg(300, 96)
    c.panel(s, 1, 1, 298, 94, r=18, edge=GOLD, edge_w=2.5)
    _slot(s, 12, 10, 120, 40)
    _slot(s, 12, 56, 58, 28)
    _slot(s, 74, 56, 58, 28)
    s.circle(172, 32, 26, fill=WHITE, fill_opacity=0.12)
    s.circle(262, 32, 26, fill=WHITE, fill_opacity=0.12)
    s.rrect(140, 64, 152, 24, 10, fill=GOLD, fill_opacity=0.85)
    write("gamescreen/score_board", s)
    # need board: three number slots with their captions painted on
    for name, labels in (("gamescreen/need_score_bg", ("NEED", "BALLS", "WKTS")),
                         ("gamescreen/test_score_bg", ("RUNS", "OVERS", "BEST"))):
        s = Svg(330, 56)
        c.panel(s, 1, 1, 328, 54, r=16, edge=GOLD, edge_w=2.5)
        for i, lab in enumerate(labels):
            x = 10 + i * 106
            words(s, lab, x + 4, 34, 9, GOLD_LIGHT, anchor="start", weight=0.24)
            _slot(s, x + 44, 10, 54, 36)
        write(name, s)
    # two-player need board: runs/wickets on the left slot, overs left on the right
    s = Svg(260, 56)
    c.panel(s, 1, 1, 258, 54, r=16, edge=GOLD, edge_w=2.5)
    _slot(s, 12, 9, 112, 38)
    _slot(s, 136, 9, 112, 38)
    write("gamescreen/mp_score_bg", s)
    # review offer: the buttons (120 wide, "btn") go on the bottom band y 166..214
    s = Svg(420, 230)
    c.panel(s, 2, 2, 416, 226, r=30, edge=GOLD, edge_w=4)
    words(s, "REVIEW?", 210, 62, 30, GOLD, outline=INK, shadow=INK)
    s.rrect(150, 82, 120, 74, 12, fill=INK, stroke=SKY_LIGHT, stroke_width=3)
    s.rrect(158, 89, 104, 60, 8, fill=SKY)
    c.icon_play(s, 212, 119, 18)
    s.rect(190, 156, 40, 6, fill=SKY_LIGHT)
    s.rrect(24, 164, 372, 52, 20, fill=NIGHT, fill_opacity=0.5)
    write("gamescreen/review_bg", s)
    # pause: the same panel; the RESUME button ("btn", 160 wide) sits on the band y 132..180
    s = Svg(360, 196)
    c.panel(s, 2, 2, 356, 192, r=28, edge=GOLD, edge_w=4)
    c.circle_button(s, 60, 66, 30, SKY_LIGHT, SKY)
    c.icon_pause(s, 60, 66, 15)
    words(s, "PAUSED", 206, 82, 34, GOLD, outline=INK, shadow=INK)
    s.rrect(24, 128, 312, 52, 20, fill=NIGHT, fill_opacity=0.5)
    write("gamescreen/pause_bg", s)


def toggles():
    # 52 x 52 round toggles at the top right of the pitch; 0002 is the selected state
    for name, draw in (("gamescreen/pause_btn0001", lambda s: c.icon_pause(s, 26, 26, 13)),
                       ("gamescreen/pause_btn0002", lambda s: c.icon_play(s, 27, 26, 13)),
                       ("gamescreen/mute_btn0001", lambda s: c.icon_speaker(s, 25, 26, 14)),
                       ("gamescreen/mute_btn0002", lambda s: c.icon_speaker(s, 22, 26, 14, muted=True))):
        s = Svg(52, 52)
        sel = name.endswith("2")
        c.circle_button(s, 26, 26, 25, GOLD_LIGHT if sel else SKY_LIGHT, GOLD_DARK if sel else SKY)
        draw(s)
        write(name, s)


def banner(name, word, w, h, size, fill_top, fill_bottom, text=WHITE):
    s = Svg(w, h)
    s.path("M%d,4 H%d L%d,%d L%d,%d H%d L4,%d Z" % (20, w - 20, w - 4, h / 2, w - 20, h - 4, 20, h / 2),
           fill=s.lin([(0, fill_top), (1, fill_bottom)]), stroke=INK, stroke_width=3, stroke_linejoin="round")
    s.path("M24,9 H%d L%d,%d H14 Z" % (w - 24, w - 14, h / 2 - 2), fill=WHITE, fill_opacity=0.2)
    words(s, word, w / 2, h / 2 + size / 2, size, text, outline=INK, shadow=INK)
    write(name, s)


def banners():
    banner("gamescreen/super_ball", "SUPER BALL", 280, 64, 26, MAGENTA, "#7a1f86")
    banner("gamescreen/training_txt", "TRAINING", 260, 60, 26, SKY_LIGHT, SKY)
    # tie picture: pivot at its centre, grows in and slides down under the super-ball banner
    s = Svg(200, 96)
    c.panel(s, 3, 3, 194, 90, r=26, top=GOLD_LIGHT, bottom=GOLD_DARK, edge=INK, edge_w=4)
    words(s, "TIE!", 100, 66, 40, WHITE, outline=INK, shadow=INK)
    write("gamescreen/tie", s)


def signs():
    # run signs beside the zones at the right edge, 46 x 62 (the zones are 70-80 high),
    # flipped about their centre when scored, so the board is symmetric.
    cols = {"one": (SKY_LIGHT, SKY, "1"), "two": (LIME, GRASS, "2"), "three": (CYAN, SKY, "3"),
            "four": (GOLD_LIGHT, GOLD_DARK, "4"), "six": (MAGENTA, "#7a1f86", "6")}
    for key, (top, bottom, digit) in cols.items():
        s = Svg(46, 62)
        s.rect(21, 44, 4, 18, fill=GREY_DARK)
        s.rrect(2, 2, 42, 46, 12, fill=s.lin([(0, top), (1, bottom)]), stroke=INK, stroke_width=3)
        s.rrect(7, 6, 32, 12, 6, fill=WHITE, fill_opacity=0.25)
        words(s, digit, 23, 38, 26, WHITE, outline=INK, weight=0.24)
        write("gamescreen/boundary/%s/%s0001" % (key, key), s)
    for key, top, bottom in (("win", LIME, GRASS_DARK), ("loss", RED, RED_DARK)):
        s = Svg(76, 56)
        s.rrect(2, 2, 72, 52, 14, fill=s.lin([(0, top), (1, bottom)]), stroke=INK, stroke_width=3)
        s.rrect(8, 6, 60, 14, 7, fill=WHITE, fill_opacity=0.25)
        words(s, key.upper(), 38, 37, 18, WHITE, outline=INK, weight=0.24)
        write("gamescreen/boundary/%s/%s0001" % (key, key), s)


def _ease(t):
    return 1 - (1 - t) ** 2


def _stump(s, base_x, base_y, length, angle, shade):
    a = math.radians(angle)
    tx, ty = base_x + length * math.sin(a), base_y - length * math.cos(a)
    s.line(base_x, base_y, tx, ty, stroke=INK, stroke_width=7, stroke_linecap="round")
    s.line(base_x, base_y, tx, ty, stroke=shade, stroke_width=4.5, stroke_linecap="round")
    return tx, ty


def stumps():
    # 160 x 120, drawn with its left edge at canvas x -40 and bottom at H - 85: the three
    # stumps stand at local x 88..104 (canvas 48..64) around the stumps box, 60 tall.
    # Frame 0 stands; frames 1..11 (24 fps, played once when bowled) knock them over to
    # the left, the way the ball travels, and send the bails flying.
    names = frames("gamescreen/stick/stick00", 12)
    base_y = 117
    for f, name in enumerate(names):
        t = f / 11.0
        e = _ease(t)
        s = Svg(160, 120)
        s.ellipse(96, base_y + 1, 24, 3, fill=INK, fill_opacity=0.35)
        angles = (-18 * e, -48 * e, -80 * e)
        tops = []
        for i, (bx, ang) in enumerate(zip((104, 96, 88), angles)):
            shift = -e * (4 + i * 10)
            tops.append(_stump(s, bx + shift, base_y, 60, ang, WOOD if i != 1 else "#f3dfae"))
        if f == 0:
            for x0 in (88, 96):
                s.rrect(x0 - 1, 53, 10, 4, 2, fill="#f3dfae", stroke=INK, stroke_width=1.2)
        else:
            for k, (vx, vy, spin) in enumerate(((-5.0, -7.0, -40), (-8.0, -4.5, 55))):
                px = 92 + k * 8 + vx * f * 1.4
                py = 55 + vy * f * 1.2 + 0.9 * (f * 1.2) ** 2
                py = min(py, base_y - 2)
                s.open("translate(%.1f,%.1f) rotate(%.1f)" % (px, py, spin * f))
                s.rrect(-5, -2, 10, 4, 2, fill="#f3dfae", stroke=INK, stroke_width=1.2)
                s.close()
            if f < 5:
                s.circle(100, 82, 10 + f * 6, fill="none", stroke=WHITE, stroke_width=3, stroke_opacity=0.7 - f * 0.13)
        write(name, s)


def _limb(s, pts, width, color, edge=INK):
    d = poly_d(pts)
    s.path(d, fill="none", stroke=edge, stroke_width=width + 3, stroke_linecap="round", stroke_linejoin="round")
    s.path(d, fill="none", stroke=color, stroke_width=width, stroke_linecap="round", stroke_linejoin="round")


def fielder():
    # catching fielder, 96 x 128 with his pivot at the centre, shown at 0.8 (0.5 for the
    # super ball). Frame 0 waits with hands up; frames 1..5 (6 fps, once) leap, take the
    # ball and hold it up.
    names = frames("gamescreen/catch/catch00", 6)
    kit, trim = "#2a3f8f", GOLD
    for f, name in enumerate(names):
        s = Svg(96, 128)
        lift = (0, 8, 16, 18, 10, 0)[f]
        hx, hy = 48, 40 - lift
        s.ellipse(48, 122, 22 - lift * 0.6, 4, fill=INK, fill_opacity=0.3)
        hip = (48, 82 - lift)
        # legs
        spread = (12, 8, 4, 4, 8, 12)[f]
        _limb(s, [hip, (hip[0] - spread * 0.6, hip[1] + 18), (hip[0] - spread, 118 - lift * 1.2)], 8, WHITE)
        _limb(s, [hip, (hip[0] + spread * 0.7, hip[1] + 17), (hip[0] + spread, 118 - lift * 1.2)], 8, WHITE)
        # torso
        sh = (48, hy + 16)
        _limb(s, [hip, sh], 17, kit)
        s.line(sh[0] - 6, sh[1] + 2, sh[0] + 6, sh[1] + 2, stroke=trim, stroke_width=3, stroke_linecap="round")
        # arms reach up; the ball sits in the hands from frame 2
        reach = (18, 26, 34, 34, 30, 34)[f]
        hands = (48 + (6 if f == 0 else 2), sh[1] - reach)
        for side in (-1, 1):
            elbow = (sh[0] + side * 13, sh[1] - reach * 0.45)
            _limb(s, [(sh[0] + side * 6, sh[1]), elbow, (hands[0] + side * 5, hands[1])], 6, kit)
            s.circle(hands[0] + side * 5, hands[1], 4.5, fill=WHITE, stroke=INK, stroke_width=1.5)
        if f >= 2:
            s.circle(hands[0], hands[1] - 4, 5.5, fill=LEATHER, stroke=INK, stroke_width=1.5)
        # head with cap
        s.circle(hx, hy, 10, fill=SKIN, stroke=INK, stroke_width=2)
        s.path("M%.1f,%.1f A10,10 0 0,1 %.1f,%.1f Z" % (hx - 10, hy - 1, hx + 10, hy - 1), fill=kit, stroke=INK, stroke_width=2)
        s.rrect(hx - 2, hy - 4, 16, 4, 2, fill=kit, stroke=INK, stroke_width=1.5)
        if f == 5:
            for a in range(-150, -20, 26):
                p, q = (hands[0] + 12 * math.cos(math.radians(a)), hands[1] - 4 + 12 * math.sin(math.radians(a))), \
                       (hands[0] + 20 * math.cos(math.radians(a)), hands[1] - 4 + 20 * math.sin(math.radians(a)))
                s.line(p[0], p[1], q[0], q[1], stroke=GOLD_LIGHT, stroke_width=2.5, stroke_linecap="round")
        write(name, s)


def _burst(s, cx, cy, r0, r1, n, rot, color, opacity):
    for i in range(n):
        a0 = math.radians(rot + i * 360.0 / n)
        a1 = math.radians(rot + (i + 0.5) * 360.0 / n)
        s.polygon([(cx + r0 * math.cos(a0), cy + r0 * math.sin(a0)), (cx + r1 * math.cos(a0), cy + r1 * math.sin(a0)),
                   (cx + r1 * math.cos(a1), cy + r1 * math.sin(a1)), (cx + r0 * math.cos(a1), cy + r0 * math.sin(a1))],
                  fill=color, fill_opacity=opacity)


def _pop_scale(t):
    """0..1 -> a scale that overshoots then settles: the pop of every callout."""
    if t < 0.35:
        return 0.3 + (1.15 - 0.3) * (t / 0.35)
    if t < 0.55:
        return 1.15 - 0.15 * ((t - 0.35) / 0.2)
    return 1.0


def out_anim():
    # "OUT!" callout, 300 x 160, centred on the pitch; 12 frames at 12 fps, played once
    names = frames("gamescreen/out/out00", 12)
    for f, name in enumerate(names):
        t = f / 11.0
        k = _pop_scale(t)
        s = Svg(300, 160)
        _burst(s, 150, 80, 30, 78 * k, 14, f * 6, RED, 0.45)
        s.open("translate(150,80) scale(%.3f) translate(-150,-80)" % k)
        c.panel(s, 40, 38, 220, 84, r=30, top=RED, bottom=RED_DARK, edge=INK, edge_w=4)
        words(s, "OUT!", 150, 102, 44, WHITE, outline=INK, shadow=INK)
        s.close()
        write(name, s)


def countdown():
    # 200 x 200 countdown badge, centred: 3, 2, 1 on the seconds, GO as the ball comes
    for f, name in enumerate(frames("gamescreen/start/startCnt00", 4)):
        s = Svg(200, 200)
        s.circle(100, 100, 92, fill=s.rad([(0, NAVY_MID), (1, NIGHT)]), stroke=GOLD, stroke_width=8)
        s.circle(100, 100, 80, fill="none", stroke=INK, stroke_width=3)
        label = ("3", "2", "1", "GO!")[f]
        words(s, label, 100, 100 + (34 if f < 3 else 24), 68 if f < 3 else 48, GOLD if f < 3 else LIME, outline=INK, shadow=INK)
        write(name, s)


def century():
    # milestone celebration, 320 x 220 looping at 5 fps; the game writes 50 or 100 in big
    # red figures over the middle, so the centre is a pale disc.
    names = frames("gamescreen/century/century000", 6)
    rnd = random.Random(5)
    confetti = [(rnd.uniform(20, 300), rnd.uniform(10, 210), rnd.choice((GOLD, SKY_LIGHT, LIME, MAGENTA, WHITE))) for _ in range(26)]
    for f, name in enumerate(names):
        s = Svg(320, 220)
        _burst(s, 160, 110, 40, 150, 16, f * 3.75, GOLD_LIGHT, 0.35)
        s.circle(160, 110, 70, fill=s.rad([(0, WHITE, 0.95), (0.7, GOLD_LIGHT, 0.9), (1, GOLD, 0.0)]))
        for i, (x, y, col) in enumerate(confetti):
            yy = (y + f * 9 + i * 3) % 220
            s.open("translate(%.1f,%.1f) rotate(%d)" % (x, yy, (i * 37 + f * 50) % 360))
            s.rect(-3, -1.5, 6, 3, fill=col)
            s.close()
        for side in (-1, 1):
            for j in range(5):
                a = math.radians(90 + side * (40 + j * 22))
                px, py = 160 + 82 * math.cos(a), 118 + 70 * math.sin(a)
                s.open("translate(%.1f,%.1f) rotate(%.1f)" % (px, py, math.degrees(a) + 90))
                s.ellipse(0, 0, 6, 12, fill=LIME if j % 2 else GRASS_LIGHT, stroke=INK, stroke_width=1.2)
                s.close()
        write(name, s)


def score_pop():
    # runs callout beside the score board: 50 frames, 10 per kind (1, 2, 3, 4, 6 runs),
    # each kind starting at 0, 10, 20, 30, 40 and playing 9 frames on in 1 s.
    kinds = (("1 RUN", SKY_LIGHT, SKY), ("2 RUNS", SKY_LIGHT, SKY), ("3 RUNS", SKY_LIGHT, SKY),
             ("FOUR!", GOLD_LIGHT, GOLD_DARK), ("SIX!", MAGENTA, "#7a1f86"))
    names = frames("gamescreen/score_board_animation/frame00", 50)
    for i, name in enumerate(names):
        word, top, bottom = kinds[i // 10]
        t = (i % 10) / 9.0
        k = _pop_scale(t)
        fade = 1.0 if t < 0.75 else max(0.0, 1 - (t - 0.75) / 0.3)
        s = Svg(170, 80)
        s.open("translate(85,40) scale(%.3f) translate(-85,-40)" % k, opacity=round(fade, 2))
        c.panel(s, 8, 12, 154, 56, r=24, top=top, bottom=bottom, edge=INK, edge_w=3)
        size = 26 if len(word) <= 5 else 22
        words(s, word, 85, 40 + size / 2, size, WHITE, outline=INK)
        s.close()
        write(name, s)


def touch_hint():
    # pointing hand of the tutorial, 90 x 110: frames 0..18 press and hold (2 s), the
    # first 11 frames are also used as a quick tap (1 s). Fingertip at about (45, 30).
    names = frames("gamescreen/hint/touch_hint00", 19)
    for f, name in enumerate(names):
        s = Svg(90, 110)
        if f <= 5:
            down = f / 5.0
        elif f <= 13:
            down = 1.0
        else:
            down = 1 - (f - 13) / 5.0
        if 5 <= f <= 15:
            ring = (f - 5) / 10.0
            s.circle(45, 30, 8 + ring * 26, fill="none", stroke=GOLD_LIGHT, stroke_width=4, stroke_opacity=round(1 - ring * 0.8, 2))
        if down > 0.9:
            s.circle(45, 30, 9, fill=GOLD_LIGHT, fill_opacity=0.7)
        dy = 14 * (1 - down)
        s.open("translate(0,%.1f)" % dy)
        d = ("M39,32 Q39,24 45,24 Q51,24 51,32 V56 Q58,52 63,56 Q70,54 73,60 Q80,60 80,68 V84 "
             "Q80,100 66,104 H46 Q34,100 30,88 L22,72 Q20,64 28,64 Q34,64 39,72 Z")
        s.path(d, fill=WHITE, stroke=INK, stroke_width=3, stroke_linejoin="round")
        s.path("M51,56 V66 M63,56 V68 M73,60 V70", fill="none", stroke=INK, stroke_width=2, stroke_linecap="round")
        s.rrect(48, 98, 26, 8, 3, fill=SKY, stroke=INK, stroke_width=2)
        s.close()
        write(name, s)


def mp_board():
    # two-player board, 340 x 110, the player's at the top left and the opponent's 330 to
    # the right: picture slot (8,8,94,94); name band (108,9,112,26) and star band
    # (108,41,112,26) light for black text; score band (108,73,112,28) dark for white text;
    # 12 ball tiles of 26 px in 4 columns x 3 rows 28 apart from (230,16).
    s = Svg(340, 110)
    c.panel(s, 1, 1, 338, 108, r=18, edge=GOLD, edge_w=2.5)
    s.rrect(8, 8, 94, 94, 14, fill=INK, fill_opacity=0.6)
    _slot(s, 108, 9, 112, 26, light=True)
    _slot(s, 108, 41, 112, 26, light=True)
    _slot(s, 108, 73, 112, 28)
    s.rrect(224, 10, 112, 90, 12, fill=INK, fill_opacity=0.45)
    write("gamescreen/mpScoreBoard/board", s)
    tiles = {"-2": (GREY_DARK, "#2e3442", None), "-1": (RED, RED_DARK, "W"), "0": ("#5a6474", "#2c323d", "0"),
             "1": (SKY_LIGHT, SKY, "1"), "2": (SKY_LIGHT, SKY, "2"), "3": (SKY_LIGHT, SKY, "3"),
             "4": (GOLD_LIGHT, GOLD_DARK, "4"), "6": (MAGENTA, "#7a1f86", "6")}
    for code, (top, bottom, label) in tiles.items():
        s = Svg(26, 26)
        s.circle(13, 13, 12, fill=s.lin([(0, top), (1, bottom)]), stroke=INK, stroke_width=2)
        if label:
            words(s, label, 13, 18.5, 11, WHITE, outline=INK, weight=0.24)
        else:
            s.circle(13, 13, 3, fill=GREY, fill_opacity=0.7)
        write("gamescreen/mpScoreBoard/" + code, s)
