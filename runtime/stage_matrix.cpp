/*
 * Builds, chains, inverts and applies the 2D transforms that place objects on the stage. A point
 * maps as x' = a*x + c*y + tx and y' = b*x + d*y + ty, and the formulas below all rely on that
 * layout.
 */
#include <algorithm>
#include <cmath>
#include <numbers>

#include "runtime/display_object.h"
#include "runtime/stage.h"

namespace rt {

Stage::Matrix Stage::Matrix::of(const Transform2D& t) {
    if (t.rotation == 0) return Matrix{t.scaleX, 0, 0, t.scaleY, t.x, t.y};
    double radians = t.rotation * std::numbers::pi / 180.0;
    double cosine = std::cos(radians), sine = std::sin(radians);
    return Matrix{t.scaleX * cosine, t.scaleX * sine, -t.scaleY * sine, t.scaleY * cosine, t.x, t.y};
}

// Applies this matrix first and `o` second, so order matters: local.then(parent).
Stage::Matrix Stage::Matrix::then(const Matrix& o) const {
    return Matrix{o.a * a + o.c * b,        o.b * a + o.d * b,        o.a * c + o.c * d,
                  o.b * c + o.d * d,        o.a * tx + o.c * ty + o.tx, o.b * tx + o.d * ty + o.ty};
}

Stage::Matrix Stage::Matrix::inverted() const {
    double det = a * d - b * c;
    if (det == 0 || !std::isfinite(det)) {
        double nan = std::nan("");
        return Matrix{nan, nan, nan, nan, nan, nan};  // maps every point nowhere
    }
    // Undoes the linear part first, then carries the translation back through it: scale 2 with tx
    // 10 gives a = 0.5 and tx = -5.
    Matrix inv{d / det, -b / det, -c / det, a / det, 0, 0};
    inv.tx = -(inv.a * tx + inv.c * ty);
    inv.ty = -(inv.b * tx + inv.d * ty);
    return inv;
}

void Stage::Matrix::apply(double& x, double& y) const {
    double nx = a * x + c * y + tx;
    double ny = b * x + d * y + ty;
    x = nx;
    y = ny;
}

// All four corners are mapped because rotation can make any of them the extreme: a 10 by 20 box at
// the origin turned 90 degrees spans x -20 to 0.
Rect Stage::Matrix::box(const Rect& r) const {
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (double cx : {r.x, r.x + r.width})
        for (double cy : {r.y, r.y + r.height}) {
            double px = cx, py = cy;
            apply(px, py);
            x0 = std::min(x0, px);
            y0 = std::min(y0, py);
            x1 = std::max(x1, px);
            y1 = std::max(y1, py);
        }
    return Rect{x0, y0, x1 - x0, y1 - y0};
}

Stage::Matrix Stage::worldMatrix(const DisplayObject& object) const {
    Matrix m;
    for (const DisplayObject* o = &object; o; o = o->parent()) m = m.then(Matrix::of(o->transform()));
    return m;
}

}  // namespace rt
