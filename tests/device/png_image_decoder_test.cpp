// The pictures decoded for drawing by libpng (runtime/png/), every platform's
// decoder: the same pixels as Cairo's own PNG reading, which the desktop
// drew with before, gives for every kind of PNG; and a damaged picture
// named in libpng's words.

#include <gtest/gtest.h>

#include <cairo.h>
#include <png.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "runtime/png/png_image_decoder.h"
#include "tests/content/damaged_assets.h"
#include "tests/content/temp_dir.h"

namespace {

using content_test::TempDir;

// One row of the table of PNG kinds: what is handed to libpng when the picture is written, and the
// name shown when a check fails.
struct Kind {
    const char* what;
    // The colour is one of libpng's PNG_COLOR_TYPE values; the depth is in bits for each sample,
    // or for each index in a palette picture.
    int colour, depth;
    bool transparency;  // a tRNS chunk
    bool interlaced;
};

// libpng calls this with each piece of the file it has made. The io pointer is the string given to
// png_set_write_fn, so that string must live until writing ends.
void append(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

// A WIDTHxHEIGHT picture of KIND with random samples, written by libpng.
std::string writtenPng(const Kind& kind, int width, int height, std::mt19937& random) {
    std::string bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back to here, where setjmp then gives a value other than
    // zero. The test is marked as failed and the empty string stands for no picture.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        ADD_FAILURE() << "libpng could not write " << kind.what;
        return {};
    }
    png_set_write_fn(png, &bytes, append, nullptr);
    png_set_IHDR(png, info, width, height, kind.depth, kind.colour,
                 kind.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // A palette has as many entries as the depth can count, 16 for 4 bits, so whatever index the
    // random bits below form is a valid one. Zero entries marks a picture without a palette.
    const int entries = kind.colour == PNG_COLOR_TYPE_PALETTE ? 1 << kind.depth : 0;
    std::vector<png_color> palette(entries);
    for (png_color& entry : palette) entry = {png_byte(random()), png_byte(random()), png_byte(random())};
    if (entries) png_set_PLTE(png, info, palette.data(), entries);
    if (kind.transparency) {
        if (entries) {
            std::vector<png_byte> alphas(entries);
            // About a third of the entries are clear, a third opaque and a third take a random
            // alpha, so both ends of the range are met as well as the blending between them.
            for (png_byte& alpha : alphas) alpha = png_byte(random() % 3 == 0 ? 0 : random() % 2 ? 255 : random());
            png_set_tRNS(png, info, alphas.data(), entries, nullptr);
        } else {
            // The colour that is clear: the first sample's, so that some pixels are.
            png_color_16 clear{};
            // clear is still all zeros here, so black, or grey 0, is the colour that turns
            // transparent. The rows below are made rich in zero bytes, which lets pixels match it.
            png_set_tRNS(png, info, nullptr, 0, &clear);
        }
    }
    // This writes what comes before the pixels, so the palette and the transparency must have been
    // set by now.
    png_write_info(png, info);
    const int channels = png_get_channels(png, info);
    // Rounded up to whole bytes: 13 pixels of 1 bit give (13 + 7) / 8 = 2 bytes, the last one
    // partly used.
    const std::size_t rowBytes = (std::size_t(width) * channels * kind.depth + 7) / 8;
    std::vector<std::vector<png_byte>> rows(height, std::vector<png_byte>(rowBytes));
    for (auto& row : rows)
        for (png_byte& byte : row) byte = random() % 4 == 0 ? 0 : png_byte(random());
    // png_write_image takes the whole picture as row pointers and makes the interlacing passes
    // itself, so an interlaced kind needs no loop of its own.
    std::vector<png_bytep> pointers;
    for (auto& row : rows) pointers.push_back(row.data());
    png_write_image(png, pointers.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

// What Cairo reads from FILE, as premultiplied words; a picture without
// alpha leaves Cairo's top byte unset, which is opaque.
std::vector<std::uint32_t> cairosPixels(const std::string& file) {
    cairo_surface_t* surface = cairo_image_surface_create_from_png(file.c_str());
    std::vector<std::uint32_t> pixels;
    // On failure Cairo gives a surface that carries an error, not a null pointer. The list then
    // stays empty, which the caller's size check catches, and the surface is still destroyed
    // below.
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
        const int width = cairo_image_surface_get_width(surface), height = cairo_image_surface_get_height(surface);
        const bool opaque = cairo_image_surface_get_format(surface) == CAIRO_FORMAT_RGB24;
        for (int y = 0; y < height; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface) +
                                                                      y * cairo_image_surface_get_stride(surface));
            for (int x = 0; x < width; ++x) pixels.push_back(opaque ? row[x] | 0xFF000000u : row[x]);
        }
    }
    cairo_surface_destroy(surface);
    return pixels;
}

// Both decoders read the same file, and their premultiplied words must agree exactly, with no
// tolerance for rounding.
TEST(PngImageDecoder, GivesCairosPixelsForEveryKindOfPng) {
    const Kind kinds[] = {
        {"grey, 1 bit", PNG_COLOR_TYPE_GRAY, 1, false, false},
        {"grey, 2 bits", PNG_COLOR_TYPE_GRAY, 2, false, false},
        {"grey, 4 bits, interlaced", PNG_COLOR_TYPE_GRAY, 4, false, true},
        {"grey, 8 bits, a clear grey", PNG_COLOR_TYPE_GRAY, 8, true, false},
        {"grey, 16 bits", PNG_COLOR_TYPE_GRAY, 16, false, false},
        {"grey and alpha, 8 bits", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, false},
        {"grey and alpha, 16 bits, interlaced", PNG_COLOR_TYPE_GRAY_ALPHA, 16, false, true},
        {"palette, 1 bit", PNG_COLOR_TYPE_PALETTE, 1, false, false},
        {"palette, 4 bits, with alphas", PNG_COLOR_TYPE_PALETTE, 4, true, false},
        {"palette, 8 bits, with alphas, interlaced", PNG_COLOR_TYPE_PALETTE, 8, true, true},
        {"RGB, 8 bits", PNG_COLOR_TYPE_RGB, 8, false, false},
        {"RGB, 8 bits, a clear colour", PNG_COLOR_TYPE_RGB, 8, true, false},
        {"RGB, 16 bits, interlaced", PNG_COLOR_TYPE_RGB, 16, false, true},
        {"RGBA, 8 bits", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false},
        {"RGBA, 8 bits, interlaced", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, true},
        {"RGBA, 16 bits", PNG_COLOR_TYPE_RGB_ALPHA, 16, false, false},
    };
    TempDir dir;
    // The fixed seed gives the same pictures in each run. The generator is shared by the kinds, so
    // a new row in the table changes the pictures of the rows after it.
    std::mt19937 random(7);
    rt::png::PngImageDecoder decoder;
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.what);
        // Odd sizes, so that rows end inside a byte and passes are partly empty.
        const std::string file = dir.write("picture.png", writtenPng(kind, 13, 9, random)).string();
        const std::vector<std::uint32_t> expected = cairosPixels(file);
        ASSERT_EQ(expected.size(), 13u * 9u) << "Cairo reads it";
        auto got = decoder.decode(file);
        ASSERT_TRUE(got) << got.error().message;
        EXPECT_EQ(got.value().width, 13);
        EXPECT_EQ(got.value().height, 9);
        EXPECT_EQ(got.value().pixels, expected);
    }
}

TEST(PngImageDecoder, NamesTheFaultOfADamagedPicture) {
    TempDir dir;
    rt::png::PngImageDecoder decoder;
    // Each damaged picture is refused, in libpng's words where Cairo says
    // only "out of memory".
    for (const content_test::DamagedFile& damaged : content_test::damagedPngs()) {
        SCOPED_TRACE(damaged.name);
        auto got = decoder.decode(dir.write(damaged.name, damaged.bytes).string());
        ASSERT_FALSE(got);
        EXPECT_NE(got.error().message, "out of memory");
        EXPECT_FALSE(got.error().message.empty());
    }
    // This file was never written, so the fault is in reading it and not in its contents.
    auto missing = decoder.decode((dir.path() / "none.png").string());
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message, "it cannot be read");
}

}  // namespace
