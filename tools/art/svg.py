"""Tiny SVG writer limited to what SDL2_image's built-in loader (nanosvg) draws.

Only paths, rects, circles, ellipses, polygons, linear and radial gradients,
strokes and group transforms are produced: no text, filters, masks, CSS or <use>.
"""
import math
import os

ASSETS = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", "..", "assets"))

# Every picture written in this run: texture name -> (width, height).
MANIFEST = {}


def fmt(v):
    if isinstance(v, float):
        s = "%.2f" % v
        s = s.rstrip("0").rstrip(".")
        return "0" if s in ("-0", "") else s
    return str(v)


def attrs(kw):
    out = []
    for k, v in kw.items():
        if v is None:
            continue
        out.append('%s="%s"' % (k.rstrip("_").replace("_", "-"), fmt(v)))
    return " ".join(out)


def pts(points):
    return " ".join("%s,%s" % (fmt(float(x)), fmt(float(y))) for x, y in points)


def poly_d(points, closed=False):
    if not points:
        return ""
    d = "M%s,%s" % (fmt(float(points[0][0])), fmt(float(points[0][1])))
    for x, y in points[1:]:
        d += " L%s,%s" % (fmt(float(x)), fmt(float(y)))
    return d + (" Z" if closed else "")


def round_rect_d(x, y, w, h, r):
    r = max(0.0, min(r, w / 2.0, h / 2.0))
    k = 0.5523 * r
    return ("M%s,%s H%s C%s,%s %s,%s %s,%s V%s C%s,%s %s,%s %s,%s H%s C%s,%s %s,%s %s,%s V%s "
            "C%s,%s %s,%s %s,%s Z") % tuple(fmt(float(v)) for v in (
                x + r, y, x + w - r,
                x + w - r + k, y, x + w, y + r - k, x + w, y + r,
                y + h - r,
                x + w, y + h - r + k, x + w - r + k, y + h, x + w - r, y + h,
                x + r,
                x + r - k, y + h, x, y + h - r + k, x, y + h - r,
                y + r,
                x, y + r - k, x + r - k, y, x + r, y))


def arc_pts(cx, cy, rx, ry, a0, a1, n=None):
    """Points along an ellipse from angle a0 to a1 in degrees (0 = right, 90 = down)."""
    if n is None:
        n = max(4, int(abs(a1 - a0) / 12) + 1)
    out = []
    for i in range(n + 1):
        a = math.radians(a0 + (a1 - a0) * i / n)
        out.append((cx + rx * math.cos(a), cy + ry * math.sin(a)))
    return out


def star_pts(cx, cy, r_out, r_in, n=5, rot=-90):
    out = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180.0 / n)
        out.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return out


def reg_pts(cx, cy, r, n, rot=-90):
    return [(cx + r * math.cos(math.radians(rot + i * 360.0 / n)),
             cy + r * math.sin(math.radians(rot + i * 360.0 / n))) for i in range(n)]


class Svg:
    def __init__(self, w, h):
        self.w, self.h = int(w), int(h)
        self.defs = []
        self.body = []
        self._n = 0

    # gradients ---------------------------------------------------------
    def _stops(self, stops):
        out = []
        for st in stops:
            off, col = st[0], st[1]
            op = st[2] if len(st) > 2 else 1
            out.append('<stop offset="%s" stop-color="%s" stop-opacity="%s"/>' % (fmt(float(off)), col, fmt(float(op))))
        return "".join(out)

    def lin(self, stops, x1=0, y1=0, x2=0, y2=1, user=False):
        self._n += 1
        gid = "g%d" % self._n
        units = ' gradientUnits="userSpaceOnUse"' if user else ""
        self.defs.append('<linearGradient id="%s" x1="%s" y1="%s" x2="%s" y2="%s"%s>%s</linearGradient>' % (
            gid, fmt(float(x1)), fmt(float(y1)), fmt(float(x2)), fmt(float(y2)), units, self._stops(stops)))
        return "url(#%s)" % gid

    def rad(self, stops, cx=0.5, cy=0.5, r=0.5, user=False):
        self._n += 1
        gid = "g%d" % self._n
        units = ' gradientUnits="userSpaceOnUse"' if user else ""
        self.defs.append('<radialGradient id="%s" cx="%s" cy="%s" r="%s"%s>%s</radialGradient>' % (
            gid, fmt(float(cx)), fmt(float(cy)), fmt(float(r)), units, self._stops(stops)))
        return "url(#%s)" % gid

    # shapes ------------------------------------------------------------
    def add(self, s):
        self.body.append(s)

    def rect(self, x, y, w, h, **kw):
        self.add('<rect x="%s" y="%s" width="%s" height="%s" %s/>' % (fmt(float(x)), fmt(float(y)), fmt(float(w)), fmt(float(h)), attrs(kw)))

    def rrect(self, x, y, w, h, r, **kw):
        self.path(round_rect_d(x, y, w, h, r), **kw)

    def circle(self, cx, cy, r, **kw):
        self.add('<circle cx="%s" cy="%s" r="%s" %s/>' % (fmt(float(cx)), fmt(float(cy)), fmt(float(r)), attrs(kw)))

    def ellipse(self, cx, cy, rx, ry, **kw):
        self.add('<ellipse cx="%s" cy="%s" rx="%s" ry="%s" %s/>' % (fmt(float(cx)), fmt(float(cy)), fmt(float(rx)), fmt(float(ry)), attrs(kw)))

    def path(self, d, **kw):
        if d:
            self.add('<path d="%s" %s/>' % (d, attrs(kw)))

    def polygon(self, points, **kw):
        self.add('<polygon points="%s" %s/>' % (pts(points), attrs(kw)))

    def polyline(self, points, **kw):
        kw.setdefault("fill", "none")
        self.add('<polyline points="%s" %s/>' % (pts(points), attrs(kw)))

    def line(self, x1, y1, x2, y2, **kw):
        self.add('<line x1="%s" y1="%s" x2="%s" y2="%s" %s/>' % (fmt(float(x1)), fmt(float(y1)), fmt(float(x2)), fmt(float(y2)), attrs(kw)))

    def open(self, transform=None, opacity=None):
        self.add("<g %s>" % attrs({"transform": transform, "opacity": opacity}))

    def close(self):
        self.add("</g>")

    def render(self):
        head = ('<svg xmlns="http://www.w3.org/2000/svg" width="%dpx" height="%dpx" viewBox="0 0 %d %d">'
                % (self.w, self.h, self.w, self.h))
        defs = "<defs>%s</defs>" % "".join(self.defs) if self.defs else ""
        return head + "\n" + defs + "\n" + "\n".join(self.body) + "\n</svg>\n"


def write(name, svg):
    """Writes the picture of texture `name` (e.g. "menu/strip_01") under assets/."""
    if name in MANIFEST:
        raise ValueError("picture written twice: " + name)
    path = os.path.join(ASSETS, name + ".svg")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(svg.render())
    MANIFEST[name] = (svg.w, svg.h)


def frames(prefix, count, digits=4):
    """Names of a frame list: the game takes every texture starting with the prefix in name order,
    so frames are the prefix's stem plus a zero-padded index ("stick00" -> stick0000, stick0001...)."""
    stem = prefix.rstrip("0")
    return ["%s%0*d" % (stem, digits, i) for i in range(count)]
