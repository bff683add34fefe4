#include "runtime/draw_bounds.h"

#include <algorithm>
#include <cmath>

#include "runtime/button.h"
#include "runtime/clip.h"
#include "runtime/stage.h"

namespace rt {

bool usableTransform(const Transform2D& t) {
    return std::isfinite(t.x) && std::isfinite(t.y) && std::isfinite(t.rotation) && std::isfinite(t.scaleX) &&
           std::isfinite(t.scaleY) && t.scaleX != 0 && t.scaleY != 0;
}

Rect unite(const Rect& a, const Rect& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    double x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    double x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
    return Rect{x0, y0, x1 - x0, y1 - y0};
}

Rect transformed(const Rect& r, const Transform2D& t) {
    Stage::Matrix m = Stage::Matrix::of(t);
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (double cx : {r.x, r.x + r.width})
        for (double cy : {r.y, r.y + r.height}) {
            double px = cx, py = cy;
            m.apply(px, py);
            x0 = std::min(x0, px);
            y0 = std::min(y0, py);
            x1 = std::max(x1, px);
            y1 = std::max(y1, py);
        }
    return Rect{x0, y0, x1 - x0, y1 - y0};
}

Rect drawBounds(const DisplayObject& object) {
    switch (object.kind()) {
    case SymbolKind::Clip: {
        Rect all;
        for (const auto& child : object.asClip()->children()) {
            if (!child->visible()) continue;
            Transform2D t = child->transform();
            if (!usableTransform(t)) continue;
            all = unite(all, transformed(drawBounds(*child), t));
        }
        return all;
    }
    case SymbolKind::Button: {
        const DisplayObject* look = const_cast<DisplayObject&>(object).asButton()->look();
        return look ? transformed(drawBounds(*look), look->transform()) : Rect{};
    }
    default:
        return object.localBounds();
    }
}

bool hasColorBelow(const DisplayObject& object) {
    if (const Clip* clip = object.asClip()) {
        for (const auto& child : clip->children())
            if (!child->colorTransform().isIdentity() || hasColorBelow(*child)) return true;
    } else if (object.kind() == SymbolKind::Button) {
        const DisplayObject* look = const_cast<DisplayObject&>(object).asButton()->look();
        if (look && (!look->colorTransform().isIdentity() || hasColorBelow(*look))) return true;
    }
    return false;
}

}  // namespace rt
