/*
 * Draws the stage into a cairo image in memory and writes that as a PNG, and reads the size text
 * such a picture can be asked for with. Both functions hold to the same limits on width and
 * height.
 */
#include "runtime/device/screenshot.h"

#include <cairo.h>

#include <charconv>

#include "runtime/device/cairo_renderer.h"
#include "runtime/stage.h"

namespace rt::device {

namespace {
constexpr int kLargestSide = 16384;
}

Result<void> renderToPng(Stage& stage, int width, int height, const std::string& path) {
    if (width < 1 || height < 1 || width > kLargestSide || height > kLargestSide)
        return Error{"screenshot: size " + std::to_string(width) + "x" + std::to_string(height) + " is out of range"};
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    // Cairo reports failure through the status, not a null pointer, and the failed surface may
    // still be destroyed.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return Error{"screenshot: no memory for a " + std::to_string(width) + "x" + std::to_string(height) + " picture"};
    }
    cairo_t* cr = cairo_create(surface);
    CairoRenderer renderer;
    renderer.draw(stage, cr, width, height);
    cairo_destroy(cr);
    cairo_status_t written = cairo_surface_write_to_png(surface, path.c_str());
    // The status was saved first, so the surface is released on success and failure alike.
    cairo_surface_destroy(surface);
    if (written != CAIRO_STATUS_SUCCESS)
        return Error{"screenshot: cannot write " + path + ": " + cairo_status_to_string(written)};
    return {};
}

// Each number must fill its side of the first 'x': "1920x1080" passes, "1920x1080px" does not. The
// outputs may already be changed when the result is false.
bool parseSize(const std::string& text, int& width, int& height) {
    auto x = text.find('x');
    if (x == std::string::npos) return false;
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    auto [wEnd, wErr] = std::from_chars(begin, begin + x, width);
    if (wErr != std::errc() || wEnd != begin + x) return false;
    auto [hEnd, hErr] = std::from_chars(begin + x + 1, end, height);
    if (hErr != std::errc() || hEnd != end) return false;
    return width >= 1 && height >= 1 && width <= kLargestSide && height <= kLargestSide;
}

}  // namespace rt::device
