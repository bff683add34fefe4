#include "runtime/png/png_reading.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>

namespace rt::png {

namespace {

// libpng's errors come back through a long jump; the message is kept here
// on the way.
struct PngReading {
    std::FILE* file = nullptr;
    RowsOut* out = nullptr;
    DecodedPicture decoded;
    char error[160] = "";
};

void onPngError(png_structp png, png_const_charp message) {
    auto* reading = static_cast<PngReading*>(png_get_error_ptr(png));
    std::snprintf(reading->error, sizeof reading->error, "%s", message ? message : "unreadable");
    png_longjmp(png, 1);
}

// Warnings are what libpng mends or passes over (an ancillary chunk's bad
// checksum): Cairo draws such a picture, so it is no fault.
void onPngWarning(png_structp, png_const_charp) {}

// The reading itself. Everything it keeps is in READING, which outlives the
// long jump: nothing with a destructor, and no local set after setjmp,
// lives here.
bool readRows(PngReading& reading) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &reading, onPngError, onPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        std::snprintf(reading.error, sizeof reading.error, "out of memory");
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_init_io(png, reading.file);
    png_read_info(png, info);
    const int width = static_cast<int>(png_get_image_width(png, info));
    const int height = static_cast<int>(png_get_image_height(png, info));
    const int colour = png_get_color_type(png, info), depth = png_get_bit_depth(png, info);
    // The transforms Cairo's reading sets, so that a picture fails here as
    // it would fail there, and decodes to what it draws: 8-bit RGBA.
    if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colour == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (depth == 16) png_set_strip_16(png);
    if (depth < 8) png_set_packing(png);
    if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != png_size_t(width) * 4) png_error(png, "unexpected row size");
    if (!reading.out->begin(width, height)) png_error(png, "out of memory");
    for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < height; ++y) png_read_row(png, reading.out->row(y), nullptr);
    // The chunks after the image, to the end chunk, their checksums too.
    png_read_end(png, info);
    png_destroy_read_struct(&png, &info, nullptr);
    reading.decoded = DecodedPicture{width, height};
    return true;
}

}  // namespace

Result<DecodedPicture> readPng(const std::string& file, RowsOut& out) {
    PngReading reading;
    reading.out = &out;
    reading.file = std::fopen(file.c_str(), "rb");
    if (!reading.file) return Error{"it cannot be read"};
    const bool read = readRows(reading);
    std::fclose(reading.file);
    if (!read) return Error{reading.error};
    return reading.decoded;
}

}  // namespace rt::png
