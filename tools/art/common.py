"""Shapes every screen shares: glossy buttons, rounded panels, stars and small icons.

One look everywhere: a dark ink outline, a vertical gradient, a soft top highlight.
"""
import math

from palette import *
from svg import round_rect_d, star_pts, poly_d, arc_pts


def radius_for(w, h):
    return min(w, h) * PANEL_RADIUS


def glossy(svg, x, y, w, h, top, bottom, r=None, edge=INK, edge_w=2.0, shine=0.28):
    """A button face: outline, gradient body, highlight on the upper half."""
    if r is None:
        r = radius_for(w, h)
    e = edge_w / 2.0
    svg.rrect(x + e, y + e, w - edge_w, h - edge_w, r, fill=svg.lin([(0, top), (1, bottom)]), stroke=edge, stroke_width=edge_w)
    if shine:
        svg.rrect(x + edge_w + 1, y + edge_w + 1, w - 2 * edge_w - 2, (h - 2 * edge_w) * 0.46, max(0, r - edge_w - 1),
                  fill=svg.lin([(0, WHITE, shine), (1, WHITE, shine * 0.15)]))


def panel(svg, x, y, w, h, r=None, top=NAVY_MID, bottom=NAVY, edge=SKY, edge_w=2.0, alpha=1.0):
    """A board or card: rounded, dark blue, with a light rim."""
    if r is None:
        r = radius_for(w, h)
    e = edge_w / 2.0
    svg.rrect(x + e, y + e, w - edge_w, h - edge_w, r, fill=svg.lin([(0, top, alpha), (1, bottom, alpha)]),
              stroke=edge, stroke_width=edge_w, stroke_opacity=min(1.0, alpha + 0.2))


def star(svg, cx, cy, r, fill=GOLD, light=GOLD_LIGHT, dark=GOLD_DARK, edge=INK, edge_w=None):
    """A faceted five-pointed star: each arm lit on one side and shaded on the other."""
    if edge_w is None:
        edge_w = max(1.2, r * 0.08)
    p = star_pts(cx, cy, r, r * 0.47)
    svg.polygon(p, fill=fill, stroke=edge, stroke_width=edge_w, stroke_linejoin="round")
    for i in range(0, 10, 2):
        tip = p[i]
        left = p[(i - 1) % 10]
        svg.polygon([(cx, cy), left, tip], fill=light, fill_opacity=0.85)
        right = p[(i + 1) % 10]
        svg.polygon([(cx, cy), tip, right], fill=dark, fill_opacity=0.35)


def dark_star(svg, cx, cy, r):
    star(svg, cx, cy, r, fill="#39435a", light="#4a5672", dark="#20283a", edge=INK)


def circle_button(svg, cx, cy, r, top, bottom, edge=INK):
    svg.circle(cx, cy, r - 1, fill=svg.lin([(0, top), (1, bottom)]), stroke=edge, stroke_width=2)
    svg.ellipse(cx, cy - r * 0.42, r * 0.62, r * 0.36, fill=WHITE, fill_opacity=0.25)


# icons: drawn in white inside a box centred at (cx, cy) of half-size s -----------

def icon_play(svg, cx, cy, s, color=WHITE):
    svg.polygon([(cx - s * 0.55, cy - s * 0.75), (cx + s * 0.8, cy), (cx - s * 0.55, cy + s * 0.75)],
                fill=color, stroke=color, stroke_width=s * 0.18, stroke_linejoin="round")


def icon_pause(svg, cx, cy, s, color=WHITE):
    svg.rrect(cx - s * 0.6, cy - s * 0.7, s * 0.42, s * 1.4, s * 0.1, fill=color)
    svg.rrect(cx + s * 0.18, cy - s * 0.7, s * 0.42, s * 1.4, s * 0.1, fill=color)


def icon_share(svg, cx, cy, s, color=WHITE):
    a, b, c = (cx + s * 0.55, cy - s * 0.6), (cx - s * 0.55, cy), (cx + s * 0.55, cy + s * 0.6)
    svg.path(poly_d([a, b, c]), fill="none", stroke=color, stroke_width=s * 0.2)
    for px, py in (a, b, c):
        svg.circle(px, py, s * 0.26, fill=color)


def icon_grid(svg, cx, cy, s, color=WHITE):
    q = s * 0.62
    for dx in (-1, 1):
        for dy in (-1, 1):
            svg.rrect(cx + dx * q * 0.62 - q * 0.5, cy + dy * q * 0.62 - q * 0.5, q, q, q * 0.22, fill=color)


def icon_person(svg, cx, cy, s, color=WHITE):
    svg.circle(cx, cy - s * 0.38, s * 0.34, fill=color)
    svg.path("M%.1f,%.1f Q%.1f,%.1f %.1f,%.1f Z" % (cx - s * 0.72, cy + s * 0.8, cx, cy - s * 0.35, cx + s * 0.72, cy + s * 0.8), fill=color)


def icon_close(svg, cx, cy, s, color=WHITE):
    d = poly_d([(cx - s * 0.5, cy - s * 0.5), (cx + s * 0.5, cy + s * 0.5)]) + " " + poly_d([(cx + s * 0.5, cy - s * 0.5), (cx - s * 0.5, cy + s * 0.5)])
    svg.path(d, fill="none", stroke=color, stroke_width=s * 0.28, stroke_linecap="round")


def icon_home(svg, cx, cy, s, color=WHITE):
    svg.polygon([(cx, cy - s * 0.8), (cx + s * 0.85, cy), (cx + s * 0.55, cy), (cx + s * 0.55, cy + s * 0.75),
                 (cx + s * 0.15, cy + s * 0.75), (cx + s * 0.15, cy + s * 0.3), (cx - s * 0.15, cy + s * 0.3),
                 (cx - s * 0.15, cy + s * 0.75), (cx - s * 0.55, cy + s * 0.75), (cx - s * 0.55, cy), (cx - s * 0.85, cy)],
                fill=color, stroke=color, stroke_width=s * 0.08, stroke_linejoin="round")


def icon_arrow_left(svg, cx, cy, s, color=WHITE):
    svg.polygon([(cx - s * 0.8, cy), (cx, cy - s * 0.7), (cx, cy - s * 0.28), (cx + s * 0.75, cy - s * 0.28),
                 (cx + s * 0.75, cy + s * 0.28), (cx, cy + s * 0.28), (cx, cy + s * 0.7)],
                fill=color, stroke=color, stroke_width=s * 0.1, stroke_linejoin="round")


def icon_speaker(svg, cx, cy, s, color=WHITE, muted=False):
    svg.polygon([(cx - s * 0.8, cy - s * 0.3), (cx - s * 0.4, cy - s * 0.3), (cx + s * 0.1, cy - s * 0.75),
                 (cx + s * 0.1, cy + s * 0.75), (cx - s * 0.4, cy + s * 0.3), (cx - s * 0.8, cy + s * 0.3)],
                fill=color, stroke=color, stroke_width=s * 0.08, stroke_linejoin="round")
    if muted:
        icon_close(svg, cx + s * 0.55, cy, s * 0.55, color)
    else:
        for k in (0.45, 0.8):
            svg.path(poly_d(arc_pts(cx + s * 0.1, cy, s * k, s * k, -45, 45, 8)), fill="none", stroke=color,
                     stroke_width=s * 0.16, stroke_linecap="round")


def icon_thumb(svg, cx, cy, s, color=WHITE):
    svg.rrect(cx - s * 0.85, cy - s * 0.15, s * 0.38, s * 0.95, s * 0.08, fill=color)
    svg.path("M%.1f,%.1f L%.1f,%.1f L%.1f,%.1f Q%.1f,%.1f %.1f,%.1f L%.1f,%.1f L%.1f,%.1f Q%.1f,%.1f %.1f,%.1f L%.1f,%.1f Z" % (
        cx - s * 0.35, cy - s * 0.15, cx - s * 0.05, cy - s * 0.75, cx + s * 0.1, cy - s * 0.8,
        cx + s * 0.3, cy - s * 0.7, cx + s * 0.15, cy - s * 0.2, cx + s * 0.7, cy - s * 0.2,
        cx + s * 0.85, cy + s * 0.0, cx + s * 0.85, cy + s * 0.2, cx + s * 0.6, cy + s * 0.8,
        cx - s * 0.35, cy + s * 0.8), fill=color)


def icon_chat(svg, cx, cy, s, color=WHITE):
    svg.rrect(cx - s * 0.85, cy - s * 0.7, s * 1.7, s * 1.15, s * 0.35, fill=color)
    svg.polygon([(cx - s * 0.35, cy + s * 0.4), (cx - s * 0.55, cy + s * 0.9), (cx + s * 0.1, cy + s * 0.4)], fill=color)


def icon_people(svg, cx, cy, s, color=WHITE):
    icon_person(svg, cx - s * 0.38, cy + s * 0.05, s * 0.62, color)
    icon_person(svg, cx + s * 0.38, cy - s * 0.05, s * 0.72, color)
