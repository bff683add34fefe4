/*
 * Checks rt::applyColorTransform against exact pixel values. Table cases run one pixel at a time
 * through a helper that treats a word as a 1x1 image; the last test calls the function directly on
 * a padded image.
 */
#include "runtime/color_filter.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Takes the pixel by value, so the caller's word stays as it was; the filter works in place on a
// copy in host byte order.
std::uint32_t filtered(std::uint32_t pixel, const rt::ColorTransform& c) {
    std::uint8_t bytes[4];
    std::memcpy(bytes, &pixel, 4);
    rt::applyColorTransform(bytes, 1, 1, 4, c);
    std::memcpy(&pixel, bytes, 4);
    return pixel;
}

// Multipliers come first, with 1 as identity; offsets are in channel steps of 0 to 255 and default
// to none.
rt::ColorTransform numbers(double rm, double gm, double bm, double am, double ro = 0, double go = 0, double bo = 0,
                           double ao = 0) {
    return rt::ColorTransform{rm, gm, bm, am, ro, go, bo, ao};
}

TEST(ColorFilter, EightNumbersWithTheClampOnPremultipliedPixels) {
    struct Case {
        const char* what;
        std::uint32_t in;  // premultiplied 0xAARRGGBB
        rt::ColorTransform color;
        std::uint32_t out;
    };
    // Results round to nearest: for orangecolor 255 * 0.996 = 253.98 gives 0xfe, where truncation
    // would give 0xfd.
    const Case cases[] = {
        {"witecolor lifts a dark grey tenfold", 0xff0a0a0a, numbers(10, 10, 10, 1), 0xff646464},
        {"witecolor clamps at 255", 0xff303030, numbers(10, 10, 10, 1), 0xffffffff},
        {"bluecolor drives any red to 255", 0xff010203, numbers(16711680, 1, 1, 1), 0xffff0203},
        {"bluecolor leaves a red of 0 at 0", 0xff000080, numbers(16711680, 1, 1, 1), 0xff000080},
        {"orangecolor", 0xffffffff, numbers(0.996, 0.478, 0.082, 1), 0xfffe7a15},
        {"offsets add, and clamp below at 0", 0xff808080, numbers(1, 1, 1, 1, 16, -200, 0, 0), 0xff900080},
        // Half-transparent white (premultiplied 0x80): the transform sees
        // 255, halves it, and the result is premultiplied again.
        {"works on straight colour", 0x80808080, numbers(0.5, 1, 1, 1), 0x80408080},
        {"alpha multiplier", 0xff0000ff, numbers(1, 1, 1, 0.5), 0x80000080},
        {"transparent stays transparent", 0x00000000, numbers(10, 10, 10, 1, 50, 50, 50, 0), 0x00000000},
        {"an alpha offset lifts transparent pixels", 0x00000000, numbers(1, 1, 1, 1, 255, 0, 0, 255), 0xffff0000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(filtered(c.in, c.color), c.out) << std::hex << filtered(c.in, c.color);
    }
}

TEST(ColorFilter, RowsAndStrideAreHonoured) {
    // 2x2 pixels in rows of 3 words: the third word of each row is padding.
    std::uint32_t px[6] = {0xff0a0a0a, 0xff0a0a0a, 0x12345678, 0xff0a0a0a, 0xff0a0a0a, 0x12345678};
    // The stride is in bytes: 3 words of 4 make 12, though only 8 hold pixels. Stepping by 8 would
    // change px[2] and miss px[4].
    rt::applyColorTransform(reinterpret_cast<std::uint8_t*>(px), 2, 2, 12, numbers(10, 10, 10, 1));
    for (int i : {0, 1, 3, 4}) EXPECT_EQ(px[i], 0xff646464u) << i;
    EXPECT_EQ(px[2], 0x12345678u);
    EXPECT_EQ(px[5], 0x12345678u);
}

}  // namespace
