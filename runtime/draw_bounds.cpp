/*
 * Works out how far an object's drawing reaches and whether colour transforms lie below it, by
 * recursion through clips' children and buttons' looks. Each level returns a box in its own
 * coordinates, which the caller moves by the child's transform.
 */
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

Rect unite(const Rect& a, const Rect& b) { return a.united(b); }

Rect transformed(const Rect& r, const Transform2D& t) { return Stage::Matrix::of(t).box(r); }

Rect drawBounds(const DisplayObject& object) {
    switch (object.kind()) {
    case SymbolKind::Clip: {
        Rect all;
        for (const auto& child : object.asClip()->children()) {
            if (!child->visible()) continue;
            Transform2D t = child->transform();
            // Leaves out the whole child: a NaN or infinite value would spoil the union for its
            // siblings.
            if (!usableTransform(t)) continue;
            all = unite(all, transformed(drawBounds(*child), t));
        }
        return all;
    }
    case SymbolKind::Button: {
        // asButton has no const form; the cast serves only to read the look.
        const DisplayObject* look = const_cast<DisplayObject&>(object).asButton()->look();
        return look ? transformed(drawBounds(*look), look->transform()) : Rect{};
    }
    default:
        return object.localBounds();
    }
}

// The object's own colour transform is not counted. Hidden children are, unlike in drawBounds.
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
