/*
 * Draws a stage into a pixel buffer or onto a Cairo context. The buffer calls wrap the caller's
 * memory in a surface and end in the draw() that takes a context, where a canvas made for that one
 * call receives the draw list. Measuring and caret lookup use the same text layouts as the
 * drawing, so they agree with it.
 */
#include "runtime/device/cairo_renderer.h"

#include <cairo.h>

#include "runtime/device/cairo_canvas.h"
#include "runtime/device/pango_shaper.h"
#include "runtime/host/draw_list.h"
#include "runtime/png/png_image_decoder.h"
#include "runtime/stage.h"

namespace rt::device {

// The order of the members matters: the layouts are built on the shaper, and the list on the
// layouts and the decoder.
struct CairoRenderer::Impl {
    PangoShaper shaper;
    png::PngImageDecoder images;
    host::TextLayouts texts{shaper};
    host::DrawList list{texts, images};
};

CairoRenderer::CairoRenderer() : impl_(std::make_unique<Impl>()) {}
CairoRenderer::~CairoRenderer() = default;

void CairoRenderer::draw(Stage& stage, const PixelFrame& frame) { drawRegion(stage, frame, Rect{}); }

void CairoRenderer::drawRegion(Stage& stage, const PixelFrame& frame, const Rect& region) {
    if (!frame.data || frame.width <= 0 || frame.height <= 0) return;
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        frame.data, frame.opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32, frame.width, frame.height, frame.stride);
    cairo_t* cr = cairo_create(surface);
    draw(stage, cr, frame.width, frame.height, region.empty() ? nullptr : &region);
    cairo_destroy(cr);
    // The pixels must be complete in the caller's buffer before this returns.
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
}

void CairoRenderer::draw(Stage& stage, cairo_t* target, int width, int height, const Rect* region) {
    impl_->texts.scrollToCarets(stage);
    CairoCanvas canvas(target, width, height, impl_->shaper);
    impl_->list.draw(stage, canvas, region);
}

CairoRenderer::TextExtent CairoRenderer::textExtent(const TextDef& def, const std::string& text) {
    const host::TextLayout& layout = impl_->texts.of(def, text);
    return {layout.width, layout.height};
}

std::size_t CairoRenderer::caretAt(const TextField& field, double localX, double localY) {
    return impl_->texts.caretAt(field, localX, localY);
}

}  // namespace rt::device
