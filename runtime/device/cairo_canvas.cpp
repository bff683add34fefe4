/*
 * Turns the runtime's drawing calls into Cairo calls on one context, the one current() picks: the
 * target itself, or the innermost open layer's image. beginLayer() pushes such an image and
 * endLayer() pops it and composites it onto whatever is then current, so layers nest as a stack.
 * Transform, clip and saved states live in the Cairo contexts, not here; a save() therefore has to
 * meet its restore() inside the same layer. beginFrame() saves the target's state and endFrame()
 * gives it back after closing any layer still open.
 */
#include "runtime/device/cairo_canvas.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

#include "runtime/color_filter.h"
#include "runtime/device/pango_shaper.h"

namespace rt::device {

namespace {

void setColor(cairo_t* cr, const Rgba& c) {
    cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0);
}

}  // namespace

CairoCanvas::CairoCanvas(cairo_t* target, int width, int height, PangoShaper& shaper)
    : target_(target), width_(std::max(0, width)), height_(std::max(0, height)), shaper_(shaper) {}

// Open layers are composited first, while the frame's clip still holds on the target; only then is
// the target's saved state put back.
CairoCanvas::~CairoCanvas() {
    while (!layers_.empty()) endLayer();
    if (inFrame_) cairo_restore(target_);
}

cairo_t* CairoCanvas::current() const { return layers_.empty() ? target_ : layers_.back().cr; }

void CairoCanvas::beginFrame(const PixelRect& region) {
    // Closes a frame left open, so that each cairo_save on the target keeps its one cairo_restore.
    if (inFrame_) endFrame();
    inFrame_ = true;
    cairo_save(target_);
    // The region is in target pixels, so the caller's matrix and clip are set aside until
    // endFrame() restores them. An empty region leaves the whole surface open.
    cairo_identity_matrix(target_);
    cairo_reset_clip(target_);
    if (!region.empty()) {
        cairo_rectangle(target_, region.x, region.y, region.width, region.height);
        cairo_clip(target_);
    }
    // Shape edges with 4x4 coverage: indistinguishable from the finer
    // default at screen sizes, and it spares a fifth of a full-HD frame.
    // Text keeps its own antialiasing.
    cairo_set_antialias(target_, CAIRO_ANTIALIAS_FAST);
}

void CairoCanvas::endFrame() {
    while (!layers_.empty()) endLayer();
    if (!inFrame_) return;
    cairo_restore(target_);
    inFrame_ = false;
}

void CairoCanvas::clear(Rgba color) {
    cairo_t* cr = current();
    cairo_save(cr);
    // SOURCE replaces the pixels instead of blending over them. The paint still stops at the clip,
    // so a frame with a region clears only that region.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    color.a = 255;
    setColor(cr, color);
    cairo_paint(cr);
    cairo_restore(cr);
}

void CairoCanvas::save() { cairo_save(current()); }
void CairoCanvas::restore() { cairo_restore(current()); }

void CairoCanvas::transform(const Affine& m) {
    // Cairo's order is xx, yx, xy, yy, x0, y0, so x' = a*x + c*y + tx. The new matrix applies
    // before the one in place: under a scale of 2, a tx of 5 moves by 10 pixels.
    cairo_matrix_t matrix{m.a, m.b, m.c, m.d, m.tx, m.ty};
    cairo_transform(current(), &matrix);
}

// Narrows the clip already in place; only a restore() widens it again. The rectangle joins the
// context's current path, which must be empty here, as the other drawing methods leave it.
void CairoCanvas::clipRect(const Rect& box) {
    cairo_t* cr = current();
    cairo_rectangle(cr, box.x, box.y, box.width, box.height);
    cairo_clip(cr);
}

// Replaces the current path. The segment's end point is in x3, y3 whatever its kind, and points
// pass through the current matrix as they are added.
void CairoCanvas::trace(const Path& path) {
    cairo_t* cr = current();
    cairo_new_path(cr);
    for (const PathSegment& s : path.segments) {
        switch (s.kind) {
        case PathSegment::Kind::Move: cairo_move_to(cr, s.x3, s.y3); break;
        case PathSegment::Kind::Line: cairo_line_to(cr, s.x3, s.y3); break;
        case PathSegment::Kind::Quadratic:  // never given; drawn as a line
            cairo_line_to(cr, s.x3, s.y3);
            break;
        case PathSegment::Kind::Cubic: cairo_curve_to(cr, s.x1, s.y1, s.x2, s.y2, s.x3, s.y3); break;
        case PathSegment::Kind::Close: cairo_close_path(cr); break;
        }
    }
}

void CairoCanvas::fill(const Path& path, Rgba color) {
    trace(path);
    cairo_t* cr = current();
    setColor(cr, color);
    cairo_fill(cr);
}

void CairoCanvas::stroke(const Path& path, const Stroke& stroke) {
    trace(path);
    cairo_t* cr = current();
    setColor(cr, stroke.color);
    // The width is in the units of the current transform: 2 under a scale of 3 gives a 6 pixel
    // line.
    cairo_set_line_width(cr, stroke.width);
    cairo_set_line_cap(cr, stroke.cap == LineCap::Round ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr, stroke.join == LineJoin::Round ? CAIRO_LINE_JOIN_ROUND : CAIRO_LINE_JOIN_MITER);
    cairo_stroke(cr);
}

void CairoCanvas::drawImage(const Image& image, double width, double height) {
    // Cairo would read past the end of a pixel buffer shorter than the stated size: a 10 by 10
    // image with 99 pixels is not drawn.
    if (image.empty() || static_cast<int>(image.pixels.size()) < image.width * image.height) return;
    // The image's own words, not copied: Cairo's ARGB32 is the same layout.
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(image.pixels.data())), CAIRO_FORMAT_ARGB32,
        image.width, image.height, image.width * 4);
    cairo_t* cr = current();
    cairo_save(cr);
    // From here one unit is one image pixel: a 100 by 50 image drawn at 200 by 200 is scaled by 2
    // and 4.
    cairo_scale(cr, width / image.width, height / image.height);
    cairo_set_source_surface(cr, surface, 0, 0);
    // Filter and extend belong to the source pattern, so they are set after
    // cairo_set_source_surface has made it.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    // Edge pixels are stretched out, not faded into nothing.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_rectangle(cr, 0, 0, image.width, image.height);
    cairo_fill(cr);
    cairo_restore(cr);
    // The restore has already dropped the context's hold on this surface, which only borrows the
    // image's memory.
    cairo_surface_destroy(surface);
}

void CairoCanvas::drawText(const Font& font, std::string_view text, double x, double baseline, Rgba color) {
    PangoLayout* layout = shaper_.layout(font, text);
    cairo_t* cr = current();
    // Pango draws from the layout's top left corner, so the first line's baseline is taken off,
    // converted from Pango units: 12288 / 1024 = 12, and a baseline at 100 starts the layout at
    // 88.
    cairo_move_to(cr, x, baseline - static_cast<double>(pango_layout_get_baseline(layout)) / PANGO_SCALE);
    setColor(cr, color);
    pango_cairo_show_layout(cr, layout);
    // Drops the point left by cairo_move_to, so the next path starts empty.
    cairo_new_path(cr);
}

// Opens an image just large enough for the visible part of the box and makes it current. Each call
// needs an endLayer(), even when nothing shows.
void CairoCanvas::beginLayer(const Rect& bounds, double alpha, const ColorTransform& color) {
    cairo_t* cr = current();
    // The box in the current pixels, within them and within the clip.
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    // All four corners are mapped, since under a rotation or skew any of them may be the
    // outermost.
    for (double cx : {bounds.x, bounds.x + bounds.width})
        for (double cy : {bounds.y, bounds.y + bounds.height}) {
            double dx = cx, dy = cy;
            cairo_user_to_device(cr, &dx, &dy);
            x0 = std::min(x0, dx), y0 = std::min(y0, dy), x1 = std::max(x1, dx), y1 = std::max(y1, dy);
        }
    double ux0, uy0, ux1, uy1;  // the clip's box, in user space
    // Cairo gives the clip in user space, so its corners are mapped back to pixels the same way.
    // Under a rotation the result may be larger than the clip, never smaller.
    cairo_clip_extents(cr, &ux0, &uy0, &ux1, &uy1);
    double dxs[4] = {ux0, ux1, ux0, ux1}, dys[4] = {uy0, uy0, uy1, uy1};
    double kx0 = INFINITY, ky0 = INFINITY, kx1 = -INFINITY, ky1 = -INFINITY;
    for (int i = 0; i < 4; ++i) {
        cairo_user_to_device(cr, &dxs[i], &dys[i]);
        kx0 = std::min(kx0, dxs[i]), ky0 = std::min(ky0, dys[i]), kx1 = std::max(kx1, dxs[i]), ky1 = std::max(ky1, dys[i]);
    }
    const Layer* parent = layers_.empty() ? nullptr : &layers_.back();
    int limitW = parent ? parent->width : width_, limitH = parent ? parent->height : height_;
    // Rounded outwards to keep partly covered pixels: 10.3 to 20.6 becomes 10 to 21, 11 pixels
    // wide.
    int ix0 = std::max({0, static_cast<int>(std::floor(x0)), static_cast<int>(std::floor(kx0))});
    int iy0 = std::max({0, static_cast<int>(std::floor(y0)), static_cast<int>(std::floor(ky0))});
    int ix1 = std::min({limitW, static_cast<int>(std::ceil(x1)), static_cast<int>(std::ceil(kx1))});
    int iy1 = std::min({limitH, static_cast<int>(std::ceil(y1)), static_cast<int>(std::ceil(ky1))});
    Layer layer;
    layer.x = ix0, layer.y = iy0;
    // An empty box still gets a one-pixel image, so that the drawing calls up to endLayer() have a
    // context to go to.
    layer.width = std::max(1, ix1 - ix0), layer.height = std::max(1, iy1 - iy0);
    layer.alpha = std::clamp(alpha, 0.0, 1.0);
    layer.color = color;
    layer.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, layer.width, layer.height);
    layer.cr = cairo_create(layer.surface);
    // A new context starts with Cairo's default, not with the setting beginFrame() made on the
    // target.
    cairo_set_antialias(layer.cr, cairo_get_antialias(cr));
    if (ix1 <= ix0 || iy1 <= iy0) {
        // Nothing of it shows: what is drawn into it goes nowhere.
        cairo_rectangle(layer.cr, 0, 0, 0, 0);
        cairo_clip(layer.cr);
        // Alpha 0 makes endLayer() skip both the colour transform and the compositing.
        layer.alpha = 0;
    }
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    // Shifts the result in pixels, after the parent's transform: with the layer at 100, 50, what
    // would land on the parent's pixel 110, 60 lands on 10, 10.
    m.x0 -= ix0;
    m.y0 -= iy0;
    cairo_set_matrix(layer.cr, &m);
    layers_.push_back(layer);
}

void CairoCanvas::endLayer() {
    if (layers_.empty()) return;
    Layer layer = layers_.back();
    // Popped before current() is asked below, which then gives the parent to composite onto.
    layers_.pop_back();
    cairo_destroy(layer.cr);
    // Pending drawing must reach the memory before the pixels are changed directly; marking the
    // surface dirty afterwards tells Cairo to read them anew.
    cairo_surface_flush(layer.surface);
    if (layer.alpha > 0) {
        if (!layer.color.isIdentity()) {
            applyColorTransform(cairo_image_surface_get_data(layer.surface), layer.width, layer.height,
                                cairo_image_surface_get_stride(layer.surface), layer.color);
            cairo_surface_mark_dirty(layer.surface);
        }
        cairo_t* cr = current();
        cairo_save(cr);
        // The layer's position is in the parent's pixels, so the parent's transform must not apply
        // again. Its clip still does.
        cairo_identity_matrix(cr);
        cairo_set_source_surface(cr, layer.surface, layer.x, layer.y);
        if (layer.alpha < 1) cairo_paint_with_alpha(cr, layer.alpha);
        else cairo_paint(cr);
        cairo_restore(cr);
    }
    cairo_surface_destroy(layer.surface);
}

}  // namespace rt::device
