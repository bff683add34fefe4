#pragma once
// Small builders for the shapes, texts and placements that the course-build
// modules draw the package with. Plain values in, runtime definitions out.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "runtime/library.h"

namespace build::draw {

constexpr rt::Rgba rgb(std::uint32_t hex, std::uint8_t alpha = 255) {
    return rt::Rgba{static_cast<std::uint8_t>(hex >> 16), static_cast<std::uint8_t>(hex >> 8),
                    static_cast<std::uint8_t>(hex), alpha};
}

inline rt::ShapeItem rect(double x, double y, double w, double h, rt::Rgba fill, double radius = 0) {
    rt::ShapeItem item;
    item.kind = rt::ShapeItem::Kind::Rect;
    item.rect = {x, y, w, h};
    item.cornerRadius = radius;
    item.fill = fill;
    return item;
}

inline rt::ShapeItem framedRect(double x, double y, double w, double h, rt::Rgba fill, rt::Rgba edge, double radius,
                                double edgeWidth = 2) {
    rt::ShapeItem item = rect(x, y, w, h, fill, radius);
    item.stroke = edge;
    item.strokeWidth = edgeWidth;
    return item;
}

inline rt::ShapeItem ellipse(double x, double y, double w, double h, rt::Rgba fill) {
    rt::ShapeItem item;
    item.kind = rt::ShapeItem::Kind::Ellipse;
    item.rect = {x, y, w, h};
    item.fill = fill;
    return item;
}

// An ellipse outline only.
inline rt::ShapeItem ring(double x, double y, double w, double h, rt::Rgba stroke, double width) {
    rt::ShapeItem item;
    item.kind = rt::ShapeItem::Kind::Ellipse;
    item.rect = {x, y, w, h};
    item.stroke = stroke;
    item.strokeWidth = width;
    return item;
}

// A filled path (SVG path letters).
inline rt::ShapeItem path(std::string data, rt::Rgba fill) {
    rt::ShapeItem item;
    item.kind = rt::ShapeItem::Kind::Path;
    item.path = std::move(data);
    item.fill = fill;
    return item;
}

// A stroked path, not filled.
inline rt::ShapeItem line(std::string data, rt::Rgba stroke, double width) {
    rt::ShapeItem item;
    item.kind = rt::ShapeItem::Kind::Path;
    item.path = std::move(data);
    item.stroke = stroke;
    item.strokeWidth = width;
    return item;
}

inline rt::TextDef textDef(std::string text, double size, rt::Rgba color, double width, double height,
                           bool bold = false, rt::TextAlign align = rt::TextAlign::Left) {
    rt::TextDef t;
    t.text = std::move(text);
    t.size = size;
    t.color = color;
    t.width = width;
    t.height = height;
    t.bold = bold;
    t.align = align;
    return t;
}

// An anonymous instance of `symbol` on the parent's frames first..last.
inline rt::Placement at(std::string_view symbol, int first, int last, double x = 0, double y = 0) {
    rt::Placement p;
    p.symbol = std::string(symbol);
    p.firstFrame = first;
    p.lastFrame = last;
    p.transform.x = x;
    p.transform.y = y;
    return p;
}

inline rt::Placement named(std::string_view name, std::string_view symbol, int first, int last, double x = 0,
                           double y = 0) {
    rt::Placement p = at(symbol, first, last, x, y);
    p.instanceName = std::string(name);
    return p;
}

// A placement that moves by (dx, dy) and fades from `fromAlpha` to `toAlpha`
// over its frames, ending where it was placed.
inline rt::Placement moving(rt::Placement p, double dx, double dy, double fromAlpha, double toAlpha) {
    rt::Transform2D end = p.transform;
    p.transform.x -= dx;
    p.transform.y -= dy;
    p.transform.alpha = fromAlpha;
    end.alpha = toAlpha;
    p.tweenTo = end;
    return p;
}

// The course source wraps long values over several lines; on screen they
// flow as one paragraph in their box.
inline std::string flowing(std::string text) {
    for (char& c : text)
        if (c == '\n') c = ' ';
    return text;
}

}  // namespace build::draw
