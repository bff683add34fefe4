/*
 * Draws shapes and images as premultiplied ARGB words into a stack of layers, under a stack of
 * states that each hold a matrix and a pixel clip. Fills and strokes become polygons in pixel
 * space, which one scanline routine turns into spans of blended pixels; images go the other way,
 * from each clipped pixel back to a texel. Drawing goes to the top layer, so what is drawn inside
 * a layer reaches the readable canvas pixels only once its endLayer has run. Both stacks keep at
 * least one entry, which the drawing code relies on without checking.
 */
#include "runtime/headless/headless_canvas.h"

#include <algorithm>
#include <cmath>

#include "runtime/color_filter.h"
#include "runtime/path_shapes.h"

namespace rt {

namespace {

using Polygon = std::vector<std::pair<double, double>>;

// The new x waits in nx because the line for y still needs the old one.
void apply(const Affine& m, double& x, double& y) {
    double nx = m.a * x + m.c * y + m.tx;
    y = m.b * x + m.d * y + m.ty;
    x = nx;
}

// The order matters: scaling by 2 and then moving by 10 takes x = 3 to 16, the other way round to
// 26.
Affine times(const Affine& inner, const Affine& outer) {
    // inner first, then outer.
    return {outer.a * inner.a + outer.c * inner.b,   outer.b * inner.a + outer.d * inner.b,
            outer.a * inner.c + outer.c * inner.d,   outer.b * inner.c + outer.d * inner.d,
            outer.a * inner.tx + outer.c * inner.ty + outer.tx, outer.b * inner.tx + outer.d * inner.ty + outer.ty};
}

// Rectangles that do not meet give a size of 0, not a negative one, so loops over the result
// simply do not run.
PixelRect intersect(const PixelRect& a, const PixelRect& b) {
    int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    int x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// Colour channels are scaled by the alpha, so none exceeds it: red 255 at alpha 128 gives the word
// 0x80800000.
std::uint32_t premultiply(Rgba c, double alpha = 1) {
    double a = c.a / 255.0 * alpha;
    auto ch = [&](std::uint8_t v) { return static_cast<std::uint32_t>(std::lround(v * a)); };
    return (static_cast<std::uint32_t>(std::lround(a * 255)) << 24) | (ch(c.r) << 16) | (ch(c.g) << 8) | ch(c.b);
}

// Source over destination, both premultiplied, scaled by `alpha`.
std::uint32_t over(std::uint32_t dst, std::uint32_t src, double alpha = 1) {
    auto chan = [](std::uint32_t p, int shift) { return static_cast<double>((p >> shift) & 0xff); };
    // Half-transparent red 0x80800000 over opaque white has sa = 128/255, so alpha and red come to
    // 128 + 127 = 255 and green and blue to 127.
    double sa = chan(src, 24) * alpha / 255;
    std::uint32_t out = 0;
    for (int shift : {24, 16, 8, 0}) {
        double v = chan(src, shift) * alpha + chan(dst, shift) * (1 - sa);
        // A source channel larger than its alpha can push the sum past 255; unclamped, it would
        // spill into the neighbouring channel.
        out |= static_cast<std::uint32_t>(std::clamp<long>(std::lround(v), 0, 255)) << shift;
    }
    return out;
}

}  // namespace

HeadlessCanvas::HeadlessCanvas(int width, int height) : width_(std::max(0, width)), height_(std::max(0, height)) {
    layers_.push_back(Layer{std::vector<std::uint32_t>(static_cast<std::size_t>(width_) * height_, 0),
                            PixelRect{0, 0, width_, height_}});
    states_.push_back(State{Affine{}, PixelRect{0, 0, width_, height_}});
}

// Also drops layers and states an unbalanced frame left behind. The canvas's pixels are kept, so
// whatever lies outside the region still shows the previous frame; an empty region means the whole
// canvas.
void HeadlessCanvas::beginFrame(const PixelRect& region) {
    PixelRect whole{0, 0, width_, height_};
    layers_.resize(1);
    states_.assign(1, State{Affine{}, region.empty() ? whole : intersect(region, whole)});
    texts.clear();
}

// Overwrites instead of blending, with alpha forced to 255, and only within the clip. Clips start
// inside the canvas and are only narrowed, which keeps the index within the pixels.
void HeadlessCanvas::clear(Rgba color) {
    color.a = 255;
    std::uint32_t word = premultiply(color);
    const PixelRect& clip = states_.back().clip;
    for (int y = clip.y; y < clip.y + clip.height; ++y)
        for (int x = clip.x; x < clip.x + clip.width; ++x) layers_.back().pixels[y * width_ + x] = word;
}

void HeadlessCanvas::save() { states_.push_back(states_.back()); }

void HeadlessCanvas::restore() {
    // The bottom state stays, so a restore without a save does nothing.
    if (states_.size() > 1) states_.pop_back();
}

void HeadlessCanvas::transform(const Affine& matrix) {
    // The new matrix acts before the current one, so nested transforms work in their parent's
    // coordinates.
    states_.back().matrix = times(matrix, states_.back().matrix);
}

void HeadlessCanvas::clipRect(const Rect& box) {
    // The box's corners in pixels; a turned box clips to the upright box
    // round it, which is all the tests ask of it.
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (double cx : {box.x, box.x + box.width})
        for (double cy : {box.y, box.y + box.height}) {
            double x = cx, y = cy;
            apply(states_.back().matrix, x, y);
            x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
    // A box without width or height clips everything away until the state is restored.
    if (!(x1 > x0) || !(y1 > y0)) {
        states_.back().clip = PixelRect{};
        return;
    }
    // Pixels whose centres are inside.
    int px0 = static_cast<int>(std::ceil(x0 - 0.5)), py0 = static_cast<int>(std::ceil(y0 - 0.5));
    // A box from 1.5 to 3.5 gives 1 and 3, so pixels 1 and 2: a centre on the left edge is in, one
    // on the right edge is out, and boxes side by side share no pixel.
    int px1 = static_cast<int>(std::ceil(x1 - 0.5)), py1 = static_cast<int>(std::ceil(y1 - 0.5));
    states_.back().clip = intersect(states_.back().clip, PixelRect{px0, py0, px1 - px0, py1 - py0});
}

// Does no bounds check: callers must keep x and y within the clip.
void HeadlessCanvas::blend(int x, int y, std::uint32_t premultiplied) {
    std::uint32_t& p = layers_.back().pixels[y * width_ + x];
    p = over(p, premultiplied);
}

// Expects polygons already in pixels. The crossings of all of them go into one list per row, so a
// pixel under several overlapping polygons is blended once and a translucent stroke does not
// darken where its pieces overlap.
void HeadlessCanvas::cover(const std::vector<Polygon>& polygons, Rgba color) {
    const PixelRect& clip = states_.back().clip;
    std::uint32_t word = premultiply(color);
    std::vector<std::pair<double, int>> crossings;
    for (int y = clip.y; y < clip.y + clip.height; ++y) {
        double cy = y + 0.5;
        crossings.clear();
        for (const Polygon& poly : polygons)
            for (std::size_t i = 0; i < poly.size(); ++i) {
                auto [xa, ya] = poly[i];
                // The wrap to the first point closes every polygon.
                auto [xb, yb] = poly[(i + 1) % poly.size()];
                // An end exactly on the scanline counts as above it, so an outline passing through
                // a vertex there crosses once, not twice. Horizontal edges are skipped too, which
                // keeps the division below from dividing by zero.
                if ((ya <= cy) == (yb <= cy)) continue;
                double x = xa + (cy - ya) / (yb - ya) * (xb - xa);
                crossings.emplace_back(x, yb > ya ? 1 : -1);
            }
        std::sort(crossings.begin(), crossings.end());
        int winding = 0;
        for (std::size_t i = 0; i < crossings.size(); ++i) {
            winding += crossings[i].second;
            if (winding == 0 || i + 1 >= crossings.size()) continue;
            // Pixels whose centres lie between this crossing and the next.
            int from = std::max(clip.x, static_cast<int>(std::ceil(crossings[i].first - 0.5)));
            // Crossings at 2 and 5 cover pixels 2, 3 and 4.
            int to = std::min(clip.x + clip.width, static_cast<int>(std::ceil(crossings[i + 1].first - 0.5)));
            for (int x = from; x < to; ++x) blend(x, y, word);
        }
    }
}

void HeadlessCanvas::fill(const Path& path, Rgba color) {
    std::vector<Polygon> polygons;
    for (const PathSegment& s : flattened(path).segments) {
        double x = s.x3, y = s.y3;
        apply(states_.back().matrix, x, y);
        // A path that does not begin with a move still gets a polygon to add to.
        if (s.kind == PathSegment::Kind::Move || polygons.empty()) polygons.emplace_back();
        // A close adds no point, since cover joins the last point to the first.
        if (s.kind != PathSegment::Kind::Close) polygons.back().emplace_back(x, y);
    }
    cover(polygons, color);
}

void HeadlessCanvas::stroke(const Path& path, const Stroke& stroke) {
    // Each piece of the outline a band of the stroke's width, all turned the
    // same way so that their overlaps add up; round ends and joins as discs.
    std::vector<Polygon> bands;
    double half = stroke.width / 2, x = 0, y = 0, startX = 0, startY = 0;
    auto band = [&](double xa, double ya, double xb, double yb) {
        double dx = xb - xa, dy = yb - ya, length = std::hypot(dx, dy);
        // A piece without length has no direction to take a normal from.
        if (!(length > 0)) return;
        double nx = -dy / length * half, ny = dx / length * half;
        Polygon p{{xa + nx, ya + ny}, {xb + nx, yb + ny}, {xb - nx, yb - ny}, {xa - nx, ya - ny}};
        // Twice the signed area. The piece from (0,0) to (10,0) at width 4 gives -80 and is
        // reversed; bands of opposite turn would cancel to winding 0 where they overlap and leave
        // holes.
        double area = 0;
        for (std::size_t i = 0; i < p.size(); ++i)
            area += p[i].first * p[(i + 1) % 4].second - p[(i + 1) % 4].first * p[i].second;
        if (area < 0) std::reverse(p.begin(), p.end());
        bands.push_back(std::move(p));
    };
    std::vector<std::pair<double, double>> points;
    for (const PathSegment& s : flattened(path).segments) {
        switch (s.kind) {
        case PathSegment::Kind::Move: startX = s.x3, startY = s.y3; break;
        case PathSegment::Kind::Close: band(x, y, startX, startY); break;
        default: band(x, y, s.x3, s.y3); break;
        }
        // A close brings the pen back to the subpath's start, from where the next piece may go on.
        x = s.kind == PathSegment::Kind::Close ? startX : s.x3;
        y = s.kind == PathSegment::Kind::Close ? startY : s.y3;
        points.emplace_back(x, y);
    }
    // Either a round cap or a round join puts a disc at every point, ends and corners alike.
    if (stroke.cap == LineCap::Round || stroke.join == LineJoin::Round)
        for (auto [px, py] : points) {
            Polygon disc;
            for (const PathSegment& s : flattened(circlePath(px, py, half)).segments)
                if (s.kind != PathSegment::Kind::Move && s.kind != PathSegment::Kind::Close) disc.emplace_back(s.x3, s.y3);
            bands.push_back(std::move(disc));
        }
    // The matrix comes after the widening, so it scales the stroke's width as well.
    for (Polygon& p : bands)
        for (auto& [px, py] : p) apply(states_.back().matrix, px, py);
    cover(bands, stroke.color);
}

void HeadlessCanvas::drawImage(const Image& image, double width, double height) {
    if (image.empty() || !(width > 0) || !(height > 0)) return;
    const Affine& m = states_.back().matrix;
    double det = m.a * m.d - m.b * m.c;
    // A matrix that flattens the plane has no inverse, and the image would cover no area.
    if (det == 0) return;
    const PixelRect& clip = states_.back().clip;
    for (int y = clip.y; y < clip.y + clip.height; ++y)
        for (int x = clip.x; x < clip.x + clip.width; ++x) {
            // The pixel's centre in user space.
            double px = x + 0.5 - m.tx, py = y + 0.5 - m.ty;
            double ux = (m.d * px - m.c * py) / det, uy = (-m.b * px + m.a * py) / det;
            if (ux < 0 || uy < 0 || ux >= width || uy >= height) continue;
            // An image 4 wide drawn at width 8 takes column 2 for ux = 5.5 (2.75 cut down). The
            // min guards against rounding up to one past the last column.
            int ix = std::min(image.width - 1, static_cast<int>(ux / width * image.width));
            int iy = std::min(image.height - 1, static_cast<int>(uy / height * image.height));
            blend(x, y, image.pixels[static_cast<std::size_t>(iy) * image.width + ix]);
        }
}

// The clip is not consulted: text outside it is recorded too.
void HeadlessCanvas::drawText(const Font& font, std::string_view text, double x, double baseline, Rgba color) {
    apply(states_.back().matrix, x, baseline);
    texts.push_back(TextRun{font, std::string(text), x, baseline, color});
}

// The save comes first so that endLayer can undo the clip to the bounds. The buffer is as large as
// the canvas, so the same x and y index every layer.
void HeadlessCanvas::beginLayer(const Rect& bounds, double alpha, const ColorTransform& color) {
    save();
    clipRect(bounds);
    layers_.push_back(Layer{std::vector<std::uint32_t>(static_cast<std::size_t>(width_) * height_, 0),
                            states_.back().clip, std::clamp(alpha, 0.0, 1.0), color, states_.size()});
}

void HeadlessCanvas::endLayer() {
    if (layers_.size() < 2) return;
    // Taken off the stack before compositing, so that layers_.back() is then the layer underneath.
    Layer layer = std::move(layers_.back());
    layers_.pop_back();
    const PixelRect& box = layer.box;
    if (!box.empty() && !layer.color.isIdentity()) {
        // The transform runs in place on the box alone; the row stride is still that of the full
        // canvas.
        auto* first = reinterpret_cast<std::uint8_t*>(&layer.pixels[box.y * width_ + box.x]);
        applyColorTransform(first, box.width, box.height, width_ * 4, layer.color);
    }
    for (int y = box.y; y < box.y + box.height; ++y)
        for (int x = box.x; x < box.x + box.width; ++x) {
            std::uint32_t& p = layers_.back().pixels[y * width_ + x];
            p = over(p, layer.pixels[y * width_ + x], layer.alpha);
        }
    // Drops saves left open inside the layer, then the one beginLayer made: begun at depth 1, it
    // recorded 2; with two stray saves the depth is 4, cut to 2 and restored to 1.
    states_.resize(std::max<std::size_t>(1, layer.states));
    restore();
}

// Undoes the premultiplying, rounded to nearest: a channel of 64 at alpha 128 gives 128. With
// alpha 0 the colour is lost, and black is returned.
Rgba HeadlessCanvas::color(int x, int y) const {
    std::uint32_t p = pixel(x, y);
    std::uint32_t a = p >> 24;
    auto straight = [&](int shift) {
        std::uint32_t v = (p >> shift) & 0xff;
        return static_cast<std::uint8_t>(a == 0 ? 0 : std::min<std::uint32_t>(255, (v * 255 + a / 2) / a));
    };
    return Rgba{straight(16), straight(8), straight(0), static_cast<std::uint8_t>(a)};
}

}  // namespace rt
