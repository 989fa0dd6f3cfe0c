"""Main menu, star counter, top alert and the shared buttons and bars.

Sizes follow the menu's layout on the 800 x 480 canvas: the tab row backing is
stretched to 573, four tabs sit on it; the sub-tab column is 200 x 250 with four
sub-tabs; the board is 630 x 250; the bottom bar spans the canvas.
Scale-9 textures are drawn at the smallest size their grid allows (caps + centre),
with the stretchable centre kept flat so stretching shows no seams.
"""
import random

from palette import *
from svg import Svg, write, round_rect_d, poly_d, star_pts
from glyphs import words
import common as c


def stadium_backdrop(s, w, h, horizon, seed, mx=0, my=0):
    """Night sky, floodlights and stands over a striped outfield: behind every menu page.

    Laid out on w x h; mx and my draw that much more left and right and above, so the
    picture goes on past its frame (the stands' curve as straight wings)."""
    x0, x1, y0 = -mx, w + mx, -my
    s.rect(x0, y0, x1 - x0, h - y0, fill=s.lin([(0, NIGHT), (0.55 if not my else 0.66, NAVY), (1, SKY)], 0, y0, 0, horizon, user=True))
    rnd = random.Random(seed)
    for _ in range(int((x1 - x0) * (horizon - y0) / 2600)):
        x, y = rnd.uniform(x0, x1), rnd.uniform(y0, horizon * 0.6)
        s.circle(x, y, rnd.choice((0.8, 1.0, 1.4)), fill=WHITE, fill_opacity=rnd.uniform(0.35, 0.9))
    towers = (w * 0.12, w * 0.88) if not mx else (-mx * 0.6, w * 0.12, w * 0.88, w + mx * 0.6)
    for fx in towers:
        s.circle(fx, horizon * 0.28, horizon * 0.34, fill=s.rad([(0, GOLD_LIGHT, 0.35), (1, GOLD_LIGHT, 0)]))
        s.rect(fx - 3, horizon * 0.3, 6, horizon * 0.62, fill=INK, fill_opacity=0.8)
        s.rrect(fx - 26, horizon * 0.2, 52, 22, 4, fill=INK, fill_opacity=0.9)
        for i in range(4):
            s.circle(fx - 19 + i * 12.7, horizon * 0.2 + 11, 4.5, fill=GOLD_LIGHT)
    # stands: two curved tiers with a scatter of crowd dots
    def tier(top, mid):
        wing = "" if not mx else " L%.1f,%.1f" % (x1, top + (top - mid) * 0.35)
        start = "M0,%.1f" % top if not mx else "M%.1f,%.1f L0,%.1f" % (x0, top + (top - mid) * 0.35, top)
        return "%s Q%.1f,%.1f %.1f,%.1f%s L%.1f,%.1f L%.1f,%.1f Z" % (start, w / 2, mid, w, top, wing, x1, horizon, x0, horizon)
    s.path(tier(horizon * 0.72, horizon * 0.5), fill=NAVY_MID)
    s.path(tier(horizon * 0.84, horizon * 0.7), fill=NAVY)
    crowd = [SKY_LIGHT, GOLD, RED, WHITE, CYAN]
    for _ in range(int((x1 - x0) / 3)):
        x = rnd.uniform(x0, x1)
        if 0 <= x <= w:
            top = horizon * 0.72 - (horizon * 0.22) * (1 - ((x - w / 2) / (w / 2)) ** 2) * 0.9
        else:
            top = horizon * 0.72 + horizon * 0.22 * 0.35 * min(1.0, (-x if x < 0 else x - w) / mx)
        y = rnd.uniform(top + 6, horizon - 6)
        s.circle(x, y, 1.6, fill=rnd.choice(crowd), fill_opacity=0.45)
    s.rect(x0, horizon - 4, x1 - x0, 8, fill=INK, fill_opacity=0.6)
    if mx:
        # advertising boards along the boundary: plain colour blocks, no marks
        for i in range(int(x0 // 80) - 1, int(x1 // 80) + 1):
            s.rect(i * 80 + 4, horizon - 3, 72, 5, fill=(GOLD, SKY_LIGHT, RED, LIME)[i % 4], fill_opacity=0.55)
    # outfield stripes
    s.rect(x0, horizon, x1 - x0, h - horizon, fill=GRASS)
    n = 10
    first, last = (0, n) if not mx else (int(x0 * n // w) // 2 * 2, int(x1 * n // w) + 2)
    for i in range(first, last, 2):
        a, b = w * i / n, w * (i + 1) / n
        s.polygon([(a, horizon), (b, horizon), (b + (b - w / 2) * 0.6, h), (a + (a - w / 2) * 0.6, h)], fill=GRASS_LIGHT, fill_opacity=0.45)
    s.rect(x0, horizon, x1 - x0, h - horizon, fill=s.lin([(0, INK, 0.0), (1, INK, 0.45)]))


# The side bars over the common background, in its frame's units: each is 100 wide
# beside the 800-unit canvas and darkens towards the screen's edge; past them the
# background keeps their outer shade, so the sides of a wide screen fade evenly.
SIDE_BAR_W, SIDE_BAR_ALPHA, SIDE_SHADE = 100, 0.5, 0.36


def build():
    # common background, anchored at the bottom middle: laid out on 800 x 600 (the
    # canvas of a 4:3 screen) and drawn with margins of 240 each side and 120 above, so
    # that it covers any screen up to 1280 units across (2.67:1) or 720 high.
    mx, my = 240, 120
    s = Svg(800 + 2 * mx, 600 + my)
    s.open(transform="translate(%d,%d)" % (mx, my))
    stadium_backdrop(s, 800, 600, 380, 7, mx, my)
    # past the side bars the screen keeps their outer shade
    shade = SIDE_BAR_ALPHA * SIDE_SHADE
    s.rect(-mx, -my, mx - SIDE_BAR_W, 600 + my, fill=INK, fill_opacity=shade)
    s.rect(800 + SIDE_BAR_W, -my, mx - SIDE_BAR_W, 600 + my, fill=INK, fill_opacity=shade)
    s.close()
    write("menu_bg", s)

    # side bars beside the canvas (left bar at x -100, the mirrored right one at 800):
    # a shade rising from nothing at the canvas's side to the background's outer shade;
    # grid y 60 h 10 stretches them to the stage height.
    s = Svg(SIDE_BAR_W, 130)
    s.rect(0, 0, SIDE_BAR_W, 130, fill=s.lin([(0, INK, SIDE_SHADE), (1, INK, 0.0)], 0, 0, 1, 0))
    write("side_bar", s)

    logo_tex("logo", 210, 84)

    # sign-in toggle, top right between the star counter and the 80 x 45 profile picture
    for name, word, col in (("facebooksignin", "SIGN IN", (SKY_LIGHT, SKY)), ("facebook_logout", "SIGN OUT", (GREY, GREY_DARK))):
        s = Svg(116, 40)
        c.glossy(s, 0, 0, 116, 40, col[0], col[1], r=20)
        s.circle(20, 20, 14, fill=WHITE, fill_opacity=0.95)
        c.icon_person(s, 20, 21, 9, color=col[1])
        words(s, word, 72, 26, 11, WHITE, outline=INK, weight=0.22)
        write(name, s)

    # star counter label: star at the left, the count (60 x 33 text) 48 to the right of
    # the label's x and 10 below its top, so the pill spans y 8..42.
    s = Svg(124, 50)
    s.rrect(20, 8, 102, 34, 17, fill=s.lin([(0, NAVY), (1, NIGHT)]), stroke=GOLD, stroke_width=2)
    s.rrect(48, 12, 66, 26, 13, fill=WHITE, fill_opacity=0.92)
    c.star(s, 24, 25, 22)
    write("star_label", s)

    # bottom bar behind Play, TRAINING and RESET: grid x 60 w 10 stretches it to 800.
    bar("buttom_hud", 130, 60, 60, NAVY, NIGHT, GOLD, slope=40)
    bar("menu/bottom_hud", 125, 50, 60, NAVY, NIGHT, GOLD, slope=34)
    bar("menu/bottom_green", 75, 50, 35, GRASS_LIGHT, GRASS_DARK, LIME, slope=20)
    bar("menu/bottom_black", 33, 50, 14, "#1b1f2a", "#07090f", GREY, slope=8)

    # Play: bottom right of menu and pages, Next of the result screen, live cards.
    s = Svg(132, 56)
    c.glossy(s, 0, 0, 132, 56, LIME, GRASS_DARK, r=16, edge_w=2.5)
    c.icon_play(s, 30, 28, 13)
    words(s, "PLAY", 82, 37, 18, WHITE, outline=INK, weight=0.22)
    write("play_btn", s)

    # generic labelled button (JOIN, SKIP, CONTINUE, TRAINING, RESET...): widths 100 to 207,
    # grid x 30 w 5, so 65 wide; 44 high for a 20-px label.
    s = Svg(65, 44)
    c.glossy(s, 0, 0, 65, 44, SKY_LIGHT, SKY, r=14)
    s.rect(30, 39, 5, 2, fill=INK, fill_opacity=0.25)
    write("btn", s)

    # training reward badge over the training button
    s = Svg(78, 34)
    s.rrect(1, 1, 76, 32, 16, fill=s.lin([(0, GOLD_LIGHT), (1, GOLD)]), stroke=INK, stroke_width=2)
    c.star(s, 17, 17, 12)
    words(s, "+100", 50, 23, 12, RED_DARK, weight=0.24)
    write("menu/get100", s)

    # round icon buttons along the bottom bar
    for name, icon, cols in (("share_btn", c.icon_share, (SKY_LIGHT, SKY)),
                             ("more_games", c.icon_grid, (ORANGE, ORANGE_DARK)),
                             ("rate_us", None, (GOLD_LIGHT, GOLD_DARK))):
        s = Svg(50, 50)
        c.circle_button(s, 25, 25, 24, cols[0], cols[1])
        if icon:
            icon(s, 25, 26, 13)
        else:
            c.star(s, 25, 26, 15, fill=WHITE, light=WHITE, dark=GREY, edge=ORANGE_DARK, edge_w=1.5)
        write(name, s)

    # round home and back buttons of result screen and fixtures page
    for name, icon in (("menu_btn", c.icon_home), ("back_btn", c.icon_arrow_left)):
        s = Svg(56, 56)
        c.circle_button(s, 28, 28, 27, ORANGE, ORANGE_DARK)
        icon(s, 28, 29, 15)
        write(name, s)

    # the sign-in promotion, centred over the menu
    s = Svg(460, 280)
    c.panel(s, 4, 4, 452, 272, r=30, edge=GOLD, edge_w=4)
    s.rrect(30, 24, 400, 52, 26, fill=s.lin([(0, SKY_LIGHT), (1, SKY)]), stroke=INK, stroke_width=2)
    words(s, "SIGN IN", 230, 62, 26, WHITE, outline=INK)
    for i, (cx, draw) in enumerate(((110, "person"), (230, "star"), (350, "people"))):
        s.circle(cx, 140, 42, fill=NAVY, stroke=SKY_LIGHT, stroke_width=3)
        if draw == "star":
            c.star(s, cx, 142, 30)
        elif draw == "person":
            c.icon_person(s, cx, 144, 26)
        else:
            c.icon_people(s, cx, 144, 28)
    words(s, "SAVE STARS", 230, 214, 18, GOLD, outline=INK)
    words(s, "PLAY FRIENDS", 230, 248, 14, WHITE, outline=INK)
    write("fb_popup", s)

    # the desktop social network's sheet (sign-in, sharing), 440 x 250 as drawn: the
    # promotion's panel with its header pill; the game writes the header (24, 16,
    # 392 x 46), one line below it and the two buttons along the bottom (y 182).
    s = Svg(440, 250)
    c.panel(s, 4, 4, 432, 242, r=30, edge=GOLD, edge_w=4)
    s.rrect(24, 16, 392, 46, 23, fill=s.lin([(0, SKY_LIGHT), (1, SKY)]), stroke=INK, stroke_width=2)
    s.rrect(40, 20, 360, 14, 7, fill=WHITE, fill_opacity=0.18)
    write("social_sheet", s)

    # tab row backing, stretched to 573: grid x 40 w 45, so 125 wide; tabs 46 high.
    s = Svg(125, 58)
    s.path(round_rect_d(1, 1, 123, 70, 22), fill=s.lin([(0, WHITE, 0.28), (1, WHITE, 0.06)]), stroke=WHITE, stroke_opacity=0.5, stroke_width=2)
    s.rect(0, 56, 125, 2, fill=GOLD)
    write("menu/glass_curve", s)

    # the four tabs: 140 x 46 (4 x 140 fits the 573 backing)
    for name, top, bottom, edge in (("menu/btn1_normal", NAVY_MID, NAVY, SKY), ("menu/btn1_selected", GOLD_LIGHT, GOLD_DARK, INK)):
        s = Svg(140, 46)
        s.path(round_rect_d(2, 2, 136, 54, 16), fill=s.lin([(0, top), (1, bottom)]), stroke=edge, stroke_width=2)
        s.rrect(6, 5, 128, 16, 8, fill=WHITE, fill_opacity=0.18)
        write(name, s)

    # sub-tab backing 200 x 250: grid 40/45 each way, so 125 x 125.
    s = Svg(125, 125)
    s.rrect(1, 1, 123, 123, 30, fill=s.lin([(0, WHITE, 0.22), (1, WHITE, 0.06)]), stroke=WHITE, stroke_opacity=0.45, stroke_width=2)
    write("menu/glass_squre", s)

    # board backing and dim overlay (630 x 250, 800 x 250): grid x 11 w 1, y 12 h 5.
    s = Svg(23, 29)
    s.rrect(1, 1, 21, 27, 10, fill=NIGHT, fill_opacity=0.82, stroke=SKY, stroke_width=1.5, stroke_opacity=0.8)
    write("menu/strip_01", s)

    # sub-tabs (and the live list's child tabs): 190 x 52, a flag whose right end points
    # at the board; grid x 140 w 10 keeps the point intact when widened.
    for name, top, bottom, edge in (("menu/btn2_normal", NAVY_MID, NAVY, SKY), ("menu/btn2_select", GOLD_LIGHT, GOLD_DARK, INK)):
        s = Svg(190, 52)
        d = "M14,2 H160 L188,26 L160,50 H14 Q2,50 2,38 V14 Q2,2 14,2 Z"
        s.path(d, fill=s.lin([(0, top), (1, bottom)]), stroke=edge, stroke_width=2, stroke_linejoin="round")
        s.rrect(8, 5, 150, 15, 7, fill=WHITE, fill_opacity=0.16)
        write(name, s)

    # ranking card label behind the texts, 120 wide (grid x 10 w 2), 100 high, three bands:
    # the team's name in white on navy (0-32), "Score" in black on gold (32-58), the team's
    # score in white on deep navy (58-100).
    s = Svg(22, 100)
    s.rrect(1, 1, 20, 98, 9, fill=s.lin([(0, NAVY), (1, NIGHT)]))
    s.rrect(1, 1, 20, 40, 9, fill=NAVY_MID)
    s.rect(1, 20, 20, 12, fill=NAVY_MID)
    s.rect(1, 32, 20, 26, fill=s.lin([(0, GOLD_LIGHT), (1, GOLD)]))
    s.rrect(1, 1, 20, 98, 9, fill="none", stroke=GOLD_DARK, stroke_width=1.5)
    write("menu/score_lable", s)

    # top-player card: an 80-95 px picture on the left (yellow_box shape), name on the dark
    # band (white text), stars on the gold band (black text). 200 x 80, shown at 1.2 / 1.5.
    s = Svg(200, 80)
    c.panel(s, 1, 1, 198, 78, r=16, edge=GOLD, edge_w=2)
    s.rrect(6, 6, 68, 68, 12, fill=GOLD)
    s.rrect(82, 12, 110, 26, 9, fill=NIGHT, fill_opacity=0.8)
    s.rrect(82, 44, 110, 26, 9, fill=s.lin([(0, GOLD_LIGHT), (1, GOLD)]))
    c.star(s, 94, 57, 9)
    write("menu/top_players_bg", s)

    # frame and picture mask: a filled rounded box (alpha mask threshold 0.3), grid 15/5/15
    s = Svg(35, 35)
    s.rrect(0.5, 0.5, 34, 34, 12, fill=s.lin([(0, GOLD_LIGHT), (1, GOLD)]))
    s.rrect(4, 4, 27, 27, 9, fill=GOLD, fill_opacity=0.6)
    write("menu/yellow_box", s)

    # the top player's picture until his own arrives: a neutral head and shoulders
    s = Svg(96, 96)
    s.rect(0, 0, 96, 96, fill=s.lin([(0, SKY_LIGHT), (1, SKY)]))
    c.icon_person(s, 48, 52, 46, color=NAVY_MID)
    write("menu/avatar", s)

    statics()

    # top alert panel stretched to 400 x 60: grid 30/5/30 each way.
    s = Svg(65, 65)
    s.rrect(1, 1, 63, 63, 18, fill=s.lin([(0, NAVY_MID), (1, NIGHT)]), stroke=GOLD, stroke_width=2)
    write("border_box", s)
    s = Svg(36, 36)
    c.circle_button(s, 18, 18, 17, RED, RED_DARK)
    c.icon_close(s, 18, 18, 9)
    write("notify_close_btn", s)

    # stars: "star" is shown at 0.8 (result figure), 0.6 (fly-in) and 0.2 (icons), so it is
    # large; the dark one sits under it at the same size. Cabinet stars are small.
    s = Svg(120, 120)
    c.star(s, 60, 62, 57)
    write("star", s)
    s = Svg(120, 120)
    c.dark_star(s, 60, 62, 57)
    write("star_dark_big", s)
    for name, fill, light, dark in (("star_beginner", "#c9d6e6", WHITE, GREY), ("star_expert", GOLD, GOLD_LIGHT, GOLD_DARK)):
        s = Svg(36, 36)
        c.star(s, 18, 19, 17, fill=fill, light=light, dark=dark)
        write(name, s)
    s = Svg(36, 36)
    c.dark_star(s, 18, 19, 17)
    write("star_dark", s)

    # career spin button; its label (SPIN2WIN or a countdown) is drawn by the game right of
    # the wheel, from x 38. Narrow enough to stand right of the canvas centre and left of
    # the star counter.
    s = Svg(108, 44)
    c.glossy(s, 0, 0, 108, 44, MAGENTA, "#7a1f86", r=22)
    wheel_icon(s, 21, 22, 14)
    write("spin_label", s)

    # two-player table tile: 130 x 180 (x 150 apart at scale 1.1 in a 220-high list), in the
    # result card's skin: a light gold rim and a gold title band (dark title) that a yellow
    # tint (waiting) turns brighter, over a navy body for the white lines.
    s = Svg(130, 180)
    s.rrect(1.5, 1.5, 127, 177, 16, fill=s.lin([(0, GOLD_LIGHT), (1, GOLD)]), stroke=INK, stroke_width=3)
    s.rrect(7, 40, 116, 133, 11, fill=s.lin([(0, NAVY_MID), (1, NAVY)]), stroke=INK, stroke_width=1.5)
    s.rrect(7, 7, 116, 28, 10, fill=s.lin([(0, GOLD), (1, GOLD_DARK)]), stroke=INK, stroke_width=1.5)
    write("mp_box", s)

    # highlight behind the chosen team tile (110 wide tiles hold 90 px logos)
    s = Svg(110, 118)
    s.rrect(2, 2, 106, 114, 18, fill=GOLD, fill_opacity=0.35, stroke=GOLD, stroke_width=4)
    write("selection/team_highlight", s)


def bar(name, w, h, cap, top, bottom, line, slope):
    """A horizontal bar with slanted ends; only the middle (flat) part stretches."""
    s = Svg(w, h)
    d = "M%.1f,3 H%.1f L%.1f,%d H0.5 L%.1f,3 Z" % (slope * 0.6, w - slope * 0.6, w - 0.5, h, slope * 0.0 + 0.5)
    d = "M%.1f,2 H%.1f L%.1f,%d H0.5 Z" % (slope * 0.5, w - slope * 0.5, w - 0.5, h)
    s.path(d, fill=s.lin([(0, top, 0.95), (1, bottom, 0.95)]))
    s.path(poly_d([(slope * 0.5, 3), (w - slope * 0.5, 3)]), stroke=line, stroke_width=3, fill="none")
    write(name, s)


def wheel_icon(s, cx, cy, r):
    cols = [RED, GOLD, SKY, LIME, ORANGE, CYAN]
    import math
    for i in range(6):
        a0, a1 = math.radians(i * 60 - 90), math.radians(i * 60 - 30)
        s.path("M%.1f,%.1f L%.1f,%.1f A%.1f,%.1f 0 0,1 %.1f,%.1f Z" % (cx, cy, cx + r * math.cos(a0), cy + r * math.sin(a0), r, r,
                                                                      cx + r * math.cos(a1), cy + r * math.sin(a1)), fill=cols[i])
    s.circle(cx, cy, r, fill="none", stroke=WHITE, stroke_width=2.5)
    s.circle(cx, cy, r * 0.25, fill=WHITE)


def statics():
    """Career statistics: twelve labels in two columns of six; the values (Vera 14, gold)
    go right of each label, in the slot at x 128..190 (left) and 328..390 (right), rows
    every 30 from y 28."""
    s = Svg(400, 210)
    c.panel(s, 1, 1, 398, 208, r=20, edge=SKY)
    left = ["MATCHES", "INNINGS", "RUNS", "BALLS", "AVERAGE", "STRIKE RATE"]
    right = ["HIGH SCORE", "HUNDREDS", "FIFTIES", "SIXES", "FOURS", "NOT OUTS"]
    for col, labels in ((0, left), (1, right)):
        for i, lab in enumerate(labels):
            y = 28 + 30 * i
            x0 = 12 + col * 200
            s.rrect(x0, y - 12, 186, 24, 8, fill=WHITE, fill_opacity=0.07 if i % 2 else 0.13)
            words(s, lab, x0 + 8, y + 5, 10, GREY_LIGHT, anchor="start", weight=0.22)
            s.rrect(x0 + 116, y - 9, 64, 18, 6, fill=INK, fill_opacity=0.55)
    write("menu/statics_bg", s)


def logo_tex(name, w, h):
    """The game's title: PITCHVALE over a bat-and-ball swoosh, in gold on navy."""
    s = Svg(w, h)
    draw_logo(s, 0, 0, w, h)
    write(name, s)


def draw_logo(s, x, y, w, h):
    k = w / 210.0
    s.open("translate(%.2f,%.2f) scale(%.4f)" % (x, y, k))
    s.rrect(3, 10, 204, 64, 24, fill=s.lin([(0, NAVY_MID), (1, NIGHT)]), stroke=GOLD, stroke_width=3)
    s.path("M18,62 Q105,92 192,56", fill="none", stroke=GOLD_DARK, stroke_width=5, stroke_linecap="round")
    s.path("M18,60 Q105,88 192,54", fill="none", stroke=GOLD_LIGHT, stroke_width=2.5, stroke_linecap="round")
    # ball breaking out of the badge at the top right
    s.circle(195, 14, 11, fill=LEATHER, stroke=INK, stroke_width=2)
    s.path("M188,8 Q195,14 190,22 M199,5 Q194,14 201,21", fill="none", stroke=WHITE, stroke_width=1.5, stroke_linecap="round")
    words(s, "PITCHVALE", 100, 54, 25, GOLD, outline=INK, weight=0.23, shadow=INK)
    s.close()
