"""The splash shown while the assets load: assets/splash/preloaderbg and assets/splash/logo.

The background (960 x 540) is scaled to cover the screen keeping its aspect, with any
overflow going right and down, so the important part sits at the top left. The logo
(420 x 168) takes the same scale near the bottom right; it is revealed from the left
as loading progresses, so it reads well when cut at any width.
"""
from palette import *
from svg import Svg, write
import menu


def build():
    s = Svg(960, 540)
    menu.stadium_backdrop(s, 960, 540, 330, 3)
    s.rect(0, 0, 960, 540, fill=s.rad([(0, NIGHT, 0.0), (1, NIGHT, 0.65)], 0.45, 0.4, 0.75))
    # a big ball in flight with a trail, over the stands
    s.path("M140,300 Q380,40 640,130", fill="none", stroke=GOLD_LIGHT, stroke_width=10, stroke_opacity=0.25, stroke_linecap="round")
    s.path("M260,190 Q420,60 640,130", fill="none", stroke=WHITE, stroke_width=4, stroke_opacity=0.5, stroke_linecap="round")
    s.circle(660, 136, 34, fill=s.rad([(0, "#ff6b5a"), (0.55, LEATHER), (1, "#6e0f0f")], 0.38, 0.35, 0.7), stroke=INK, stroke_width=4)
    s.path("M640,110 Q668,136 642,164", fill="none", stroke=WHITE, stroke_width=3, stroke_dasharray="5,4")
    s.path("M652,104 Q682,136 654,168", fill="none", stroke=WHITE, stroke_width=3, stroke_dasharray="5,4")
    write("splash/preloaderbg", s)

    s = Svg(420, 168)
    menu.draw_logo(s, 0, 0, 420, 168)
    write("splash/logo", s)
