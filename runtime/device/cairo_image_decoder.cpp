/*
 * Reads a PNG file through Cairo into an Image of 32-bit pixels packed without row padding, or
 * returns Cairo's own message as the error.
 */
#include "runtime/device/cairo_image_decoder.h"

#include <cairo.h>

#include <cstring>

namespace rt::device {

Result<Image> CairoImageDecoder::decode(const std::string& path) {
    cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
    // Cairo returns a surface object even on failure, so the status tells success, and the failed
    // surface is destroyed too.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        std::string why = cairo_status_to_string(cairo_surface_status(surface));
        cairo_surface_destroy(surface);
        return Error{why};
    }
    cairo_surface_flush(surface);
    Image image;
    image.width = cairo_image_surface_get_width(surface);
    image.height = cairo_image_surface_get_height(surface);
    image.pixels.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
    const unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    bool opaque = cairo_image_surface_get_format(surface) == CAIRO_FORMAT_RGB24;
    for (int y = 0; y < image.height; ++y) {
        std::uint32_t* row = image.pixels.data() + static_cast<std::size_t>(y) * image.width;
        // Copied row by row because Cairo's rows step by its stride, which may exceed the width
        // times 4, while the Image's rows follow each other directly.
        std::memcpy(row, data + static_cast<std::ptrdiff_t>(y) * stride, static_cast<std::size_t>(image.width) * 4);
        // A picture without alpha leaves the top byte unset.
        if (opaque)
            for (int x = 0; x < image.width; ++x) row[x] |= 0xFF000000u;
    }
    cairo_surface_destroy(surface);
    return image;
}

}  // namespace rt::device
