// A shape: its items (rectangles, ellipses, paths) and the box around them,
// which hit testing and a clip's bounds use.

#include <algorithm>
#include <cmath>

#include "content/manifest_loader.h"
#include "content/manifest_text.h"
#include "content/package_limits.h"
#include "content/shape_path.h"

namespace content {

// A missing or non-list "items" gives back an empty shape after its fault. A bad item costs only
// itself: its faults are noted and the rest still make up the shape, so readSymbol has a body to
// store either way.
rt::ShapeDef ManifestLoader::readShape(const json& value, const std::string& where) {
    onlyFields(value, {"kind", "items"}, where);
    rt::ShapeDef shape;
    const json* items = field(value, "items");
    if (!items) {
        fault(where, "missing field \"items\"");
        return shape;
    }
    if (!items->is_array()) {
        typeFault(where, "items", "a list", *items);
        return shape;
    }
    // Until the first item is kept the zeros below mean nothing. Starting std::min from them would
    // stretch the box to the origin: a lone rect at 100,50 would get a box from 0,0.
    bool any = false;
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    int index = 0;
    for (const json& entry : *items) {
        // Counts from 1 and also counts items that are dropped, so the number in a message is the
        // item's place in the manifest's list.
        ++index;
        std::optional<rt::ShapeItem> item = readShapeItem(entry, where + "item " + std::to_string(index) + ": ");
        if (!item) continue;
        // The box includes half of a stroke, which is drawn across the edge.
        double grow = item->stroke ? item->strokeWidth / 2 : 0;
        // Corners are compared rather than sizes, since boxes merge by their edges. A rect
        // 10,20,100,50 with a stroke of 4 grows by 2 to the corners 8,18 and 112,72, which alone
        // gives the bounds 8,18,104,54.
        double x0 = item->rect.x - grow, y0 = item->rect.y - grow;
        double x1 = item->rect.x + item->rect.width + grow, y1 = item->rect.y + item->rect.height + grow;
        if (!any) {
            minX = x0, minY = y0, maxX = x1, maxY = y1;
            any = true;
        } else {
            minX = std::min(minX, x0), minY = std::min(minY, y0);
            maxX = std::max(maxX, x1), maxY = std::max(maxY, y1);
        }
        shape.items.push_back(std::move(*item));
    }
    if (any) shape.bounds = {minX, minY, maxX - minX, maxY - minY};
    return shape;
}

// One item, or nothing when its figure cannot be drawn (after its faults are
// noted). Its rect is the figure's box, a path's included.
std::optional<rt::ShapeItem> ManifestLoader::readShapeItem(const json& entry, const std::string& at) {
    if (!entry.is_object()) {
        fault(at, "must be an object, not " + typeName(entry));
        return std::nullopt;
    }
    onlyFields(entry, {"rect", "ellipse", "path", "radius", "fill", "stroke", "strokeWidth"}, at);
    // Each !! turns a found field into 1, so the sum is the number of figures named. Exactly one
    // must be there, as the branches below pick the kind from it.
    int figures = !!field(entry, "rect") + !!field(entry, "ellipse") + !!field(entry, "path");
    if (figures != 1) {
        fault(at, figures == 0 ? "no \"rect\", \"ellipse\" or \"path\""
                               : "more than one of \"rect\", \"ellipse\" and \"path\"");
        return std::nullopt;
    }
    rt::ShapeItem item;
    // Cleared by the faults that leave no usable figure. Faults in the radius sign or the colours
    // are noted without clearing it, so such an item still counts towards the shape's box.
    bool fine = true;
    if (field(entry, "path")) {
        item.kind = rt::ShapeItem::Kind::Path;
        if (string(entry, "path", item.path, at)) {
            auto box = pathBounds(item.path);
            if (box) {
                item.rect = box.value();
            } else {
                fault(at, "field \"path\": " + box.error().message);
                fine = false;
            }
        } else {
            fine = false;
        }
    } else {
        const char* key = field(entry, "rect") ? "rect" : "ellipse";
        item.kind = key[0] == 'r' ? rt::ShapeItem::Kind::Rect : rt::ShapeItem::Kind::Ellipse;
        const json& box = entry[key];
        // The order matters: size and elements are looked at only once the value is a list.
        // Without the number test, get<double>() on a string would throw and end the whole pass
        // instead of noting one fault.
        bool numbers = box.is_array() && box.size() == 4 &&
                       std::all_of(box.begin(), box.end(), [](const json& n) { return n.is_number(); });
        if (!numbers) {
            fault(at, std::string("field \"") + key + "\" must be 4 numbers: x, y, width, height");
            fine = false;
        } else {
            item.rect = {box[0].get<double>(), box[1].get<double>(), box[2].get<double>(), box[3].get<double>()};
            // Zero is allowed. With negative sizes refused, x and y are the low edges, which the
            // box in readShape relies on.
            if (item.rect.width < 0 || item.rect.height < 0) {
                fault(at, std::string("field \"") + key + "\" has a negative width or height");
                fine = false;
            }
        }
    }
    if (field(entry, "radius")) {
        if (item.kind != rt::ShapeItem::Kind::Rect) {
            fault(at, "field \"radius\" is for \"rect\" only");
        } else if (number(entry, "radius", item.cornerRadius, at) && item.cornerRadius < 0) {
            fault(at, "field \"radius\" must not be negative");
        }
    }
    color(entry, "fill", item.fill, at);
    color(entry, "stroke", item.stroke, at);
    positive(entry, "strokeWidth", item.strokeWidth, at);
    // Only a usable figure is measured; otherwise item.rect would still hold its default, or a box
    // already reported.
    if (fine) fine = figureWithinLimits(item, at);
    if (!fine) return std::nullopt;
    return item;
}

// A figure's box, its corner radius and its stroke stay within the
// coordinate limit: drawing time grows with a figure's size on screen.
bool ManifestLoader::figureWithinLimits(const rt::ShapeItem& item, const std::string& at) {
    const double limit = limits::kCoordinate;
    const rt::Rect& r = item.rect;
    const char* key = item.kind == rt::ShapeItem::Kind::Path ? "path" : item.kind == rt::ShapeItem::Kind::Rect ? "rect" : "ellipse";
    // The farthest any edge lies from 0 on either axis. The far edges count too: a box
    // 999990,0,20,10 reaches 1000010 and is refused, though each of its numbers is within 1000000.
    double reach = std::max({std::abs(r.x), std::abs(r.y), std::abs(r.x + r.width), std::abs(r.y + r.height)});
    // Written as "not within" so that a reach that is not a number is refused as well.
    if (!(reach <= limit)) {
        fault(at, std::string("field \"") + key + "\" reaches " + numberText(reach) + ", outside the limit of " +
                      numberText(-limit) + ".." + numberText(limit));
        return false;
    }
    // A negative radius is a fault of its own, noted above.
    return within(std::max(item.cornerRadius, 0.0), 0, limit, "radius", at) && within(item.strokeWidth, 0, limit, "strokeWidth", at);
}

}  // namespace content
