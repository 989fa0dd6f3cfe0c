"""Pages around the match: team selection, fixtures, target card, result screen,
live list, two-player join panel, the daily spin wheel and the training help.

Where a picture carries slots for texts the game draws, the slot boxes are listed in
the comment above it (picture coordinates, x, y, width, height).
"""
import math

from palette import *
from svg import Svg, write, frames, poly_d, round_rect_d, star_pts
from glyphs import words
import common as c
import gamescreen


def build():
    selection()
    level()
    chase()
    endscreen()
    live()
    spin()
    training_help()


def selection():
    # title bar under "Select Your Team": grid x 35 w 5, so 75 wide, 44 high
    s = Svg(75, 44)
    s.path("M12,2 H73 V42 H2 Z", fill=s.lin([(0, RED), (1, RED_DARK)]), stroke=INK, stroke_width=2, stroke_linejoin="round")
    s.rect(14, 5, 56, 8, fill=WHITE, fill_opacity=0.2)
    write("selection/red_bar", s)
    # overs buttons 72 x 44; the selected one is gold
    for overs in (2, 5, 10):
        for state, top, bottom, col in (("normal", NAVY_MID, NAVY, WHITE), ("selected", GOLD_LIGHT, GOLD_DARK, INK)):
            s = Svg(72, 44)
            c.glossy(s, 0, 0, 72, 44, top, bottom, r=12, edge=INK if state == "selected" else SKY)
            words(s, str(overs), 36, 31, 20, col, outline=None if state == "selected" else INK, weight=0.24)
            write("selection/%dover_%s_btn" % (overs, state), s)
    # skill toggle 156 x 44: one star for beginner, three for expert
    for name, word, top, bottom, n in (("selection/begginer_btn", "BEGINNER", SKY_LIGHT, SKY, 1),
                                       ("selection/expert_btn", "EXPERT", ORANGE, RED_DARK, 3)):
        s = Svg(156, 44)
        c.glossy(s, 0, 0, 156, 44, top, bottom, r=22)
        for i in range(n):
            c.star(s, 20 + i * 7, 22 - (i % 2) * 3, 10)
        words(s, word, 96, 29, 14, WHITE, outline=INK, weight=0.22)
        write(name, s)


def level():
    # dark box: stretched to 400x360, 400x180, 800x270, 530x335 and 210x60; grid 95/10/95
    s = Svg(200, 200)
    s.rrect(1, 1, 198, 198, 36, fill=NIGHT, fill_opacity=0.72, stroke=SKY, stroke_width=2, stroke_opacity=0.7)
    write("level/curve_box", s)
    # table-row and card strips: 365 / 300 wide, 40 high, grid x 20 w 5
    for name, top, bottom in (("level/bg_blue", SKY_LIGHT, SKY), ("level/bg_green", LIME, GRASS), ("level/bg_orange", GOLD_LIGHT, ORANGE)):
        s = Svg(45, 40)
        s.rrect(1, 2, 43, 36, 12, fill=s.lin([(0, top), (1, bottom)]), stroke=INK, stroke_width=2)
        s.rect(12, 5, 21, 7, fill=WHITE, fill_opacity=0.22)
        write(name, s)
    # next-match panel 320 x 120: logos at scale 0.9 (81 px) in the slots (20,26) and (219,26)
    s = Svg(320, 120)
    c.panel(s, 1, 1, 318, 118, r=24, edge=GOLD, edge_w=3)
    # the label is shown at 0.75: big enough to read on a phone
    s.rrect(76, -1, 168, 28, 11, fill=GOLD, stroke=INK, stroke_width=2)
    words(s, "NEXT MATCH", 160, 20, 15, INK, weight=0.24)
    for x in (18, 217):
        s.circle(x + 42, 67, 44, fill=WHITE, fill_opacity=0.1)
    c.circle_button(s, 160, 68, 22, RED, RED_DARK)
    words(s, "VS", 160, 76, 16, WHITE, outline=INK)
    write("level/next_match", s)
    # page arrow, points right (the left one is mirrored)
    s = Svg(48, 48)
    c.circle_button(s, 24, 24, 23, GOLD_LIGHT, GOLD_DARK)
    s.polygon([(18, 12), (34, 24), (18, 36)], fill=WHITE, stroke=INK, stroke_width=2, stroke_linejoin="round")
    write("level/arrow_btn", s)
    # playoff rule, 380 x 170 in the lower right quarter: the table's top four, Qualifier 1
    # (1st v 2nd) and the Eliminator (3rd v 4th) lead to Qualifier 2 and the Final.
    s = Svg(380, 170)
    c.panel(s, 1, 1, 378, 168, r=22, edge=SKY)
    boxes = {"1": (14, 16), "2": (14, 50), "3": (14, 100), "4": (14, 134)}
    for lab, (x, y) in boxes.items():
        s.rrect(x, y, 46, 24, 8, fill=s.lin([(0, SKY_LIGHT), (1, SKY)]), stroke=INK, stroke_width=2)
        words(s, lab, x + 23, y + 19, 14, WHITE, outline=INK, weight=0.24)
    def node(x, y, word, top, bottom, w=70):
        s.rrect(x, y, w, 28, 9, fill=s.lin([(0, top), (1, bottom)]), stroke=INK, stroke_width=2)
        words(s, word, x + w / 2, y + 20, 13, WHITE, outline=INK, weight=0.24)
    link = dict(fill="none", stroke=GOLD_LIGHT, stroke_width=3, stroke_linejoin="round")
    s.path("M60,28 H80 V45 H96 M60,62 H80 V45", **link)
    s.path("M60,112 H80 V129 H96 M60,146 H80 V129", **link)
    node(96, 32, "Q1", LIME, GRASS)
    node(96, 116, "ELIM", ORANGE, ORANGE_DARK)
    s.path("M166,129 H190 V96 H212", **link)
    s.path("M166,45 H190 V96", fill="none", stroke=GREY, stroke_width=3, stroke_dasharray="5,4")
    node(212, 83, "Q2", SKY_LIGHT, SKY)
    s.path("M166,45 H318 V70", **link)
    s.path("M282,96 H318 V84", **link)
    node(286, 58, "FINAL", GOLD_LIGHT, GOLD_DARK, w=80)
    c.star(s, 326, 112, 20)
    write("level/rule", s)


def chase():
    # target card 480 x 300. Slots: player's team (24,72,190,36, right-aligned text),
    # opponent (266,72,190,36, left-aligned), target (202,134,120,50, left-aligned,
    # after the ball painted at the box's left), balls (60,220,150,32), wickets (270,220,150,32).
    for name, word, top, bottom, n in (("chase/bg_begginer", "BEGINNER", SKY_LIGHT, SKY, 1),
                                       ("chase/bg_expert", "EXPERT", ORANGE, RED_DARK, 3)):
        s = Svg(480, 300)
        c.panel(s, 2, 2, 476, 296, r=34, edge=GOLD, edge_w=4)
        s.rrect(150, -1, 180, 36, 16, fill=s.lin([(0, top), (1, bottom)]), stroke=INK, stroke_width=2.5)
        words(s, word, 240 + n * 5, 24, 14, WHITE, outline=INK)
        for i in range(n):
            c.star(s, 172 + i * 9, 17 - (i % 2) * 3, 10)
        s.rrect(24, 72, 190, 36, 12, fill=INK, fill_opacity=0.5)
        s.rrect(266, 72, 190, 36, 12, fill=INK, fill_opacity=0.5)
        c.circle_button(s, 240, 90, 20, RED, RED_DARK)
        words(s, "VS", 240, 97, 14, WHITE, outline=INK)
        words(s, "TARGET", 240, 128, 13, GOLD_LIGHT, weight=0.24)
        s.rrect(150, 134, 180, 50, 16, fill=s.lin([(0, WHITE), (1, GREY_LIGHT)]), stroke=INK, stroke_width=2)
        # the match ball at the target box's left, the digits follow it
        s.circle(178, 159, 15, fill=s.rad([(0, "#ff6b5a"), (0.55, LEATHER), (1, "#6e0f0f")], 0.38, 0.35, 0.7), stroke=INK, stroke_width=1.5)
        s.path("M171,148 Q180,159 171,170", fill="none", stroke=WHITE, stroke_width=1.5, stroke_dasharray="2,1.8")
        s.path("M175,146 Q185,159 175,172", fill="none", stroke=WHITE, stroke_width=1.5, stroke_dasharray="2,1.8")
        s.ellipse(173, 153, 4, 2.8, fill=WHITE, fill_opacity=0.45)
        for x, lab in ((60, "BALLS"), (270, "WICKETS")):
            words(s, lab, x + 75, 214, 11, GOLD_LIGHT, weight=0.24)
            s.rrect(x, 220, 150, 32, 12, fill=INK, fill_opacity=0.5)
        words(s, "TAP TO START", 240, 284, 12, WHITE, weight=0.24)
        write(name, s)
    # two-player join panel header, 500 x 76, laid over the top of the 530 x 360 dark box
    s = Svg(500, 76)
    s.rrect(2, 2, 496, 70, 30, fill=s.lin([(0, MAGENTA), (1, "#7a1f86")]), stroke=INK, stroke_width=3)
    for x in (70, 430):
        s.circle(x, 37, 26, fill=NAVY, stroke=GOLD, stroke_width=3)
        c.icon_person(s, x, 40, 16)
    words(s, "1 VS 1", 250, 52, 28, WHITE, outline=INK, shadow=INK)
    write("chase/mp_join_screen", s)


def endscreen():
    # result screen 450 x 320, its earned-star figure centred at (225,160) where the
    # flying stars set off. Slots: result word (95,12,260,48); runs (28,103,120,32) and
    # balls (28,175,120,32) on the left, sixes (302,103,120,32) and fours (302,175,120,32)
    # on the right; the stars count (165,216,120,32) under the figure; the message
    # (28,260,394,46).
    s = Svg(450, 320)
    c.panel(s, 2, 2, 446, 316, r=36, edge=GOLD, edge_w=4)
    s.rrect(95, 12, 260, 48, 20, fill=s.lin([(0, GOLD_LIGHT), (1, GOLD_DARK)]), stroke=INK, stroke_width=2.5)
    for x, y, lab in ((18, 76, "RUNS"), (18, 148, "BALLS"), (292, 76, "SIXES"), (292, 148, "FOURS")):
        s.rrect(x, y, 140, 66, 14, fill=WHITE, fill_opacity=0.08)
        words(s, lab, x + 70, y + 21, 13, GOLD_LIGHT, weight=0.24)
        s.rrect(x + 10, y + 27, 120, 32, 10, fill=INK, fill_opacity=0.55)
    s.circle(225, 160, 56, fill=WHITE, fill_opacity=0.07)
    s.rrect(165, 216, 120, 32, 12, fill=INK, fill_opacity=0.55)
    write("endscreen/bg", s)
    # the message box at (18, 256) of the card, shown only with a message
    s = Svg(414, 54)
    s.rrect(0, 0, 414, 54, 16, fill=NIGHT, fill_opacity=0.6)
    write("endscreen/msg_box", s)
    # social buttons: a 60-wide round face with an invented icon over a caption
    # tab that says what it does, so the row reads at a glance
    for name, top, bottom, icon, caption in (("endscreen/facebook_btn", "#4a6fd8", "#223f8f", c.icon_people, "SHARE"),
                                             ("endscreen/twitter_btn", CYAN, SKY, c.icon_chat, "TWEET"),
                                             ("endscreen/fblike_btn", SKY_LIGHT, NAVY_MID, c.icon_thumb, "LIKE"),
                                             ("endscreen/playRate_btn", GOLD_LIGHT, GOLD_DARK, None, "RATE")):
        s = Svg(64, 80)
        s.rrect(2, 56, 60, 22, 11, fill=INK, fill_opacity=0.85, stroke=bottom, stroke_width=2)
        # a six-letter caption a little smaller, so it stays inside its tab
        words(s, caption, 32, 72, 10 if len(caption) <= 4 else 8, WHITE, weight=0.24)
        c.circle_button(s, 32, 30, 29, top, bottom)
        if icon:
            icon(s, 32, 31, 16)
        else:
            c.star(s, 32, 31, 19, fill=WHITE, light=WHITE, dark=GREY, edge=ORANGE_DARK, edge_w=1.5)
        write(name, s)


def live():
    # bottom bar across the canvas: grid x 14 w 5, so 33 x 44
    s = Svg(33, 44)
    s.rect(0, 0, 33, 44, fill=s.lin([(0, NAVY_MID, 0.95), (1, NIGHT, 0.95)]))
    s.rect(0, 0, 33, 3, fill=GOLD)
    write("live/buttom_hud", s)
    # fixture card background (about 420 wide): grid 20/5/20 each way
    s = Svg(45, 45)
    s.rrect(1, 1, 43, 43, 16, fill=s.lin([(0, NAVY_MID), (1, NAVY)]), stroke=SKY_LIGHT, stroke_width=2)
    write("live/content_bg", s)
    # predictor bar halves, 200 x 14: frame 0 the leading side (green), 1 the trailing (red)
    for i, (top, bottom) in enumerate(((LIME, GRASS), ("#f0705a", RED_DARK))):
        s = Svg(200, 14)
        s.rrect(1, 1, 198, 12, 6, fill=s.lin([(0, top), (1, bottom)]), stroke=INK, stroke_width=1.5)
        s.rect(6, 3, 188, 3, fill=WHITE, fill_opacity=0.3)
        write(frames("live/live_predictor_bar_", 2)[i], s)
    # a side's flag that the pictures lack: a blank pennant on a round badge, 90 x 90 like the logos
    s = Svg(90, 90)
    s.circle(45, 45, 42, fill=s.lin([(0, NAVY_MID), (1, NIGHT)]), stroke=SKY_LIGHT, stroke_width=3)
    s.rect(27, 22, 4, 50, fill=WHITE, fill_opacity=0.85)
    s.path("M31,24 C44,18 52,32 66,26 V48 C52,54 44,40 31,46 Z", fill=WHITE, fill_opacity=0.35,
           stroke=WHITE, stroke_width=2, stroke_linejoin="round")
    write("live/flag_placeholder", s)


def _wedge(s, cx, cy, r, a0, a1, **kw):
    p0 = (cx + r * math.cos(math.radians(a0)), cy + r * math.sin(math.radians(a0)))
    p1 = (cx + r * math.cos(math.radians(a1)), cy + r * math.sin(math.radians(a1)))
    s.path("M%.1f,%.1f L%.1f,%.1f A%.1f,%.1f 0 0,1 %.1f,%.1f Z" % (cx, cy, p0[0], p0[1], r, r, p1[0], p1[1]), **kw)


def spin():
    # wheel 400 x 400 (shown at 1.05). The pointer is at the top; the wheel turned
    # clockwise by 60 k degrees brings segment k up, so segment k is painted 60 k degrees
    # anticlockwise from the top: 10, 100, 50, 40, 30, 20 stars.
    prizes = (10, 100, 50, 40, 30, 20)
    cols = ((SKY_LIGHT, SKY), (GOLD_LIGHT, GOLD_DARK), (LIME, GRASS), (ORANGE, ORANGE_DARK), (CYAN, SKY), (MAGENTA, "#7a1f86"))
    s = Svg(400, 400)
    s.circle(200, 200, 198, fill=INK)
    for k, prize in enumerate(prizes):
        mid = -90 - 60 * k
        top, bottom = cols[k]
        _wedge(s, 200, 200, 192, mid - 30, mid + 30, fill=s.rad([(0, bottom), (1, top)], 200, 200, 192, user=True),
               stroke=INK, stroke_width=3, stroke_linejoin="round")
        s.open("rotate(%d,200,200)" % (-60 * k))
        words(s, str(prize), 200, 96, 34, WHITE, outline=INK, shadow=INK)
        c.star(s, 200, 128, 13)
        s.close()
    write("spingame/inner_circle", s)
    # rim 440 x 440 with lights, and the pale hub the "Tap to / SPIN" texts sit on
    s = Svg(440, 440)
    s.circle(220, 220, 212, fill="none", stroke=INK, stroke_width=16)
    s.circle(220, 220, 212, fill="none", stroke=s.lin([(0, GOLD_LIGHT), (1, GOLD_DARK)]), stroke_width=11)
    for i in range(24):
        a = math.radians(i * 15)
        s.circle(220 + 212 * math.cos(a), 220 + 212 * math.sin(a), 4, fill=WHITE if i % 2 else GOLD_LIGHT, stroke=INK, stroke_width=1)
    s.circle(220, 220, 56, fill=s.lin([(0, WHITE), (1, GREY_LIGHT)]), stroke=INK, stroke_width=4)
    s.circle(220, 220, 50, fill="none", stroke=GOLD, stroke_width=3)
    write("spingame/outer_circle", s)
    # pointer 160 x 160, centred on the hub: a gold hub cap with a tip pointing up
    s = Svg(160, 160)
    s.polygon([(80, 2), (100, 44), (60, 44)], fill=RED, stroke=INK, stroke_width=3, stroke_linejoin="round")
    s.circle(80, 80, 56, fill=s.lin([(0, GOLD_LIGHT), (1, GOLD_DARK)]), stroke=INK, stroke_width=4)
    s.circle(80, 80, 44, fill="none", stroke=WHITE, stroke_width=2, stroke_opacity=0.6)
    c.star(s, 80, 82, 26)
    write("spingame/pointer", s)
    # the wheel's title at the bottom right, 220 x 96
    s = Svg(220, 96)
    c.panel(s, 2, 14, 216, 70, r=30, top=MAGENTA, bottom="#7a1f86", edge=INK, edge_w=3)
    from menu import wheel_icon
    wheel_icon(s, 46, 49, 28)
    words(s, "SPIN", 140, 62, 28, WHITE, outline=INK, shadow=INK)
    c.star(s, 200, 18, 14)
    write("spingame/logo", s)


def training_help():
    # help card of the tutorial, 560 x 320, tapped to begin: hold the power meter (left),
    # tap with the dial's needle in the green (right).
    s = Svg(560, 320)
    c.panel(s, 2, 2, 556, 316, r=40, edge=GOLD, edge_w=4)
    words(s, "HOW TO BAT", 280, 54, 28, GOLD, outline=INK, shadow=INK)
    for x in (24, 292):
        s.rrect(x, 76, 244, 190, 24, fill=NIGHT, fill_opacity=0.55)
    # left: power ring with a pressing hand
    s.circle(146, 160, 50, fill=NIGHT, stroke=INK, stroke_width=3)
    s.circle(146, 160, 42, fill="none", stroke=GREY_DARK, stroke_width=12)
    s.path(poly_d([(146 + 42 * math.cos(math.radians(a)), 160 + 42 * math.sin(math.radians(a))) for a in range(90, 361, 10)]),
           fill="none", stroke=MAGENTA, stroke_width=12)
    _hand(s, 170, 170, 0.7)
    words(s, "HOLD FOR POWER", 146, 250, 15, WHITE, outline=INK)
    # right: dial with the needle in the green and a tapping hand
    s.open("translate(350,112)")
    for phi0, phi1, col in ((-90, -56, RED), (-56, -34, GOLD), (-34, -11, LIME), (-11, 11, GOLD), (11, 90, RED)):
        gamescreen._sector(s, phi0, phi1, 36, 58, fill=col)
    a, b = gamescreen._needle_dir(-22, 8), gamescreen._needle_dir(-22, 64)
    s.line(a[0], a[1], b[0], b[1], stroke=WHITE, stroke_width=7, stroke_linecap="round")
    s.circle(63, 77, 9, fill=WHITE, stroke=INK, stroke_width=2)
    s.close()
    _hand(s, 446, 168, 0.62)
    words(s, "TAP IN THE GREEN", 414, 250, 15, WHITE, outline=INK)
    words(s, "TAP TO START", 280, 300, 14, GOLD_LIGHT, weight=0.24)
    write("training_help", s)


def _hand(s, x, y, k):
    s.open("translate(%.1f,%.1f) scale(%.2f) translate(-45,-30)" % (x, y, k))
    d = ("M39,32 Q39,24 45,24 Q51,24 51,32 V56 Q58,52 63,56 Q70,54 73,60 Q80,60 80,68 V84 "
         "Q80,100 66,104 H46 Q34,100 30,88 L22,72 Q20,64 28,64 Q34,64 39,72 Z")
    s.path(d, fill=WHITE, stroke=INK, stroke_width=3, stroke_linejoin="round")
    s.close()
