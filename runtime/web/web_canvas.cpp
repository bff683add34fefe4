/*
 * Records drawing calls as a flat run of numbers and hands the run over when the frame ends;
 * during a frame, only pictures not seen before cross earlier. Texts and font names gather in one
 * byte string that commands refer to by offset and length, so numbers and string belong together
 * and are emptied together at the next beginFrame.
 */
#include "runtime/web/web_canvas.h"

#include <algorithm>
#include <cmath>

#include "runtime/web/web_canvas_ops.h"

// The JavaScript side (web_canvas.js).
extern "C" {
int web_canvas_new();
void web_canvas_delete(int canvas);
void web_canvas_image(int canvas, int image, const std::uint32_t* pixels, int width, int height);
void web_canvas_draw(int canvas, const double* ops, int count, const char* strings);
}

namespace rt::web {

namespace {

double packed(const Rgba& c) {
    // Each channel is made unsigned before its shift, as 255 << 24 does not fit a signed 32-bit
    // int. A double holds any 32-bit value exactly: red 255, green 128, blue 0, alpha 255 gives
    // 4286578943.
    return static_cast<double>((std::uint32_t(c.r) << 24) | (std::uint32_t(c.g) << 16) | (std::uint32_t(c.b) << 8) |
                               std::uint32_t(c.a));
}

}  // namespace

WebCanvas::WebCanvas() : id_(web_canvas_new()) {}

WebCanvas::~WebCanvas() { web_canvas_delete(id_); }

void WebCanvas::setSize(int width, int height) {
    width_ = std::max(0, width);
    height_ = std::max(0, height);
}

void WebCanvas::beginFrame(const PixelRect& region) {
    // A frame still open is sent first, or the clearing below would lose its commands.
    if (inFrame_) endFrame();
    inFrame_ = true;
    crossings_ = 0;
    ops_.clear();
    strings_.clear();
    // The font last recorded refers to the string just emptied, so the frame's first text must
    // state its font again.
    fontSet_ = false;
    layers_ = 0;
    PixelRect r = region.empty() ? PixelRect{0, 0, width_, height_} : region;
    op(canvas_op::kBegin);
    ops_.insert(ops_.end(), {double(r.x), double(r.y), double(r.width), double(r.height), double(width_),
                             double(height_)});
}

void WebCanvas::endFrame() {
    if (!inFrame_) return;
    while (layers_ > 0) endLayer();
    // Layers left open were closed above, so each layer command has its end before this one.
    op(canvas_op::kEnd);
    web_canvas_draw(id_, ops_.data(), static_cast<int>(ops_.size()), strings_.data());
    ++crossings_;
    inFrame_ = false;
}

void WebCanvas::clear(Rgba color) {
    op(canvas_op::kClear);
    op(packed(color));
}

void WebCanvas::save() { op(canvas_op::kSave); }
void WebCanvas::restore() { op(canvas_op::kRestore); }

void WebCanvas::transform(const Affine& m) {
    op(canvas_op::kTransform);
    ops_.insert(ops_.end(), {m.a, m.b, m.c, m.d, m.tx, m.ty});
}

void WebCanvas::clipRect(const Rect& box) {
    op(canvas_op::kClip);
    ops_.insert(ops_.end(), {box.x, box.y, box.width, box.height});
}

void WebCanvas::path(const Path& path) {
    op(canvas_op::kPath);
    // The count is of segments, not numbers: a move, a line and a close give 3, followed by 3 + 3
    // + 1 = 7 numbers.
    op(static_cast<double>(path.segments.size()));
    for (const PathSegment& s : path.segments) {
        switch (s.kind) {
        case PathSegment::Kind::Move: ops_.insert(ops_.end(), {canvas_op::kMove, s.x3, s.y3}); break;
        // Never given a quadratic; drawn as a line.
        case PathSegment::Kind::Quadratic:
        case PathSegment::Kind::Line: ops_.insert(ops_.end(), {canvas_op::kLine, s.x3, s.y3}); break;
        case PathSegment::Kind::Cubic:
            ops_.insert(ops_.end(), {canvas_op::kCubic, s.x1, s.y1, s.x2, s.y2, s.x3, s.y3});
            break;
        case PathSegment::Kind::Close: op(canvas_op::kClose); break;
        }
    }
}

void WebCanvas::fill(const Path& p, Rgba color) {
    path(p);
    op(canvas_op::kFill);
    op(packed(color));
}

void WebCanvas::stroke(const Path& p, const Stroke& s) {
    path(p);
    op(canvas_op::kStroke);
    ops_.insert(ops_.end(), {packed(s.color), s.width, s.cap == LineCap::Round ? 1.0 : 0.0,
                             s.join == LineJoin::Round ? 1.0 : 0.0});
}

void WebCanvas::drawImage(const Image& image, double width, double height) {
    if (image.empty() || image.pixels.size() < std::size_t(image.width) * std::size_t(image.height)) return;
    // An address seen before keeps its number and sends no pixels. A new one takes nextImage_, and
    // its pixels cross now, ahead of the buffered command that names it.
    auto [at, fresh] = images_.try_emplace(&image, nextImage_);
    if (fresh) {
        ++nextImage_;
        web_canvas_image(id_, at->second, image.pixels.data(), image.width, image.height);
        ++crossings_;
    }
    op(canvas_op::kImage);
    ops_.insert(ops_.end(), {double(at->second), width, height});
}

std::uint32_t WebCanvas::text(std::string_view text) {
    // An offset, not a pointer, since appending may move the string's memory. If a frame starts
    // with the family "Arial" and the text "Hi", the font gets offset 0 and 5 bytes, the text
    // offset 5 and 2 bytes.
    auto at = static_cast<std::uint32_t>(strings_.size());
    strings_.append(text);
    return at;
}

void WebCanvas::font(const Font& font) {
    if (fontSet_ && font == font_) return;
    font_ = font;
    fontSet_ = true;
    std::uint32_t at = text(font.family);
    op(canvas_op::kFont);
    ops_.insert(ops_.end(), {double(at), double(font.family.size()), font.size, font.bold ? 1.0 : 0.0});
}

void WebCanvas::drawText(const Font& f, std::string_view run, double x, double baseline, Rgba color) {
    if (run.empty()) return;
    font(f);
    std::uint32_t at = text(run);
    op(canvas_op::kText);
    ops_.insert(ops_.end(), {double(at), double(run.size()), x, baseline, packed(color)});
}

void WebCanvas::beginLayer(const Rect& bounds, double alpha, const ColorTransform& c) {
    ++layers_;
    op(canvas_op::kLayer);
    ops_.insert(ops_.end(), {bounds.x, bounds.y, bounds.width, bounds.height, std::clamp(alpha, 0.0, 1.0)});
    for (double n : c.numbers()) op(n);
}

void WebCanvas::endLayer() {
    // An end without a beginning is dropped, so the count stays at zero or above.
    if (layers_ == 0) return;
    --layers_;
    op(canvas_op::kLayerEnd);
}

}  // namespace rt::web
