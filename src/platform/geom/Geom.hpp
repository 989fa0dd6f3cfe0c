#pragma once
// Plain 2D geometry shared by the display tree and by anything that needs the
// same numbers without a renderer (the pitch physics, for one).
#include <algorithm>
#include <cmath>
#include <limits>

namespace pv {

constexpr double kPi = 3.14159265358979323846;
inline double degToRad(double deg) { return deg * kPi / 180.0; }
inline double radToDeg(double rad) { return rad * 180.0 / kPi; }

struct Vec2 {
    double x = 0, y = 0;
    friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend Vec2 operator*(Vec2 a, double s) { return {a.x * s, a.y * s}; }
    friend bool operator==(Vec2 a, Vec2 b) { return a.x == b.x && a.y == b.y; }
};

struct Rect {
    double x = 0, y = 0, width = 0, height = 0;
    double left() const { return x; }
    double top() const { return y; }
    double right() const { return x + width; }
    double bottom() const { return y + height; }
    bool empty() const { return width <= 0 || height <= 0; }
    bool contains(Vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    // Overlap test in the manner of a display framework's `intersects`:
    // rectangles that only touch along an edge do not intersect.
    bool intersects(const Rect& o) const { return x < o.right() && o.x < right() && y < o.bottom() && o.y < bottom(); }
    Rect united(const Rect& o) const {
        double l = std::min(x, o.x), t = std::min(y, o.y);
        double r = std::max(right(), o.right()), b = std::max(bottom(), o.bottom());
        return {l, t, r - l, b - t};
    }
    friend bool operator==(const Rect& a, const Rect& b) {
        return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
    }
};

// Accumulates the bounding box of a set of points.
struct BoundsBuilder {
    double minX = std::numeric_limits<double>::infinity(), minY = minX;
    double maxX = -std::numeric_limits<double>::infinity(), maxY = maxX;
    void add(Vec2 p) {
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    bool any() const { return minX <= maxX; }
    Rect rect() const { return any() ? Rect{minX, minY, maxX - minX, maxY - minY} : Rect{}; }
};

// Affine transform: | a c tx |
//                   | b d ty |
struct Matrix {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }

    // this * o: applies o first, then this.
    Matrix operator*(const Matrix& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }

    Matrix inverted() const {
        double det = a * d - b * c;
        if (det == 0) return {0, 0, 0, 0, 0, 0};
        double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }

    // The local transform of a display object: translate(x, y) * rotate * scale * translate(-pivot).
    static Matrix compose(double x, double y, double scaleX, double scaleY, double rotationDeg, double pivotX,
                          double pivotY) {
        double r = degToRad(rotationDeg);
        double cs = rotationDeg == 0 ? 1 : std::cos(r), sn = rotationDeg == 0 ? 0 : std::sin(r);
        return composeTurned(x, y, scaleX, scaleY, cs, sn, pivotX, pivotY);
    }
    // The same from the rotation's cosine and sine (kept by whoever turns often).
    static Matrix composeTurned(double x, double y, double scaleX, double scaleY, double cs, double sn, double pivotX,
                                double pivotY) {
        Matrix m{cs * scaleX, sn * scaleX, -sn * scaleY, cs * scaleY, x, y};
        m.tx -= m.a * pivotX + m.c * pivotY;
        m.ty -= m.b * pivotX + m.d * pivotY;
        return m;
    }

    // Bounding box of a rectangle after this transform.
    Rect transformRect(const Rect& r) const {
        BoundsBuilder bb;
        bb.add(apply({r.x, r.y}));
        bb.add(apply({r.right(), r.y}));
        bb.add(apply({r.x, r.bottom()}));
        bb.add(apply({r.right(), r.bottom()}));
        return bb.rect();
    }
};

// Position, scale, rotation (degrees, clockwise on screen) and pivot of an
// object in its parent. The display tree keeps one per node; code that needs the
// same bounds without a display tree (collision boxes) keeps one of its own.
struct Transform2D {
    double x = 0, y = 0;
    double scaleX = 1, scaleY = 1;
    double rotation = 0;
    double pivotX = 0, pivotY = 0;

    Matrix matrix() const { return Matrix::compose(x, y, scaleX, scaleY, rotation, pivotX, pivotY); }
    // Bounds in the parent of a box given in the object's own coordinates.
    Rect boundsInParent(const Rect& local) const { return matrix().transformRect(local); }
};

}  // namespace pv
