/*
 * Draws small scenes through an implementation's canvas and compares single pixels read back
 * afterwards. Each case starts a frame on white with the fixture's frame(), draws, ends the frame
 * itself and only then reads colours, since pixels are defined once the frame has ended. Sample
 * points lie well inside or outside a shape unless its edges fall on whole pixels.
 */
#pragma once
// The canvas's contract, for every platform's. An implementation is a type
// with a member `canvas` (an rt::Canvas of kCanvasSize by kCanvasSize pixels)
// and `at(x, y)`, the colour of a pixel once the frame has ended, straight
// (not premultiplied). Instantiate with INSTANTIATE_TYPED_TEST_SUITE_P(Platform,
// CanvasContract, ::testing::Types<...>).

#include <gtest/gtest.h>

#include "runtime/canvas.h"
#include "runtime/path_shapes.h"

namespace contracts {
constexpr int kCanvasSize = 16;
constexpr rt::Rgba kWhite{255, 255, 255, 255};
constexpr rt::Rgba kRed{255, 0, 0, 255};
constexpr rt::Rgba kBlue{0, 0, 255, 255};
}  // namespace contracts

template <class T>
struct CanvasContract : ::testing::Test {
    T impl;
    rt::Canvas& canvas() { return impl.canvas; }
    void frame() {
        // The frame is left open for the caller to draw in and end. The empty rectangle has to
        // stand for the whole canvas, as the first case expects white right up to the edges.
        canvas().beginFrame(rt::PixelRect{});
        canvas().clear(contracts::kWhite);
    }
    // Within one step of a channel (antialiasing and rounding aside).
    static void near(rt::Rgba got, rt::Rgba want, int within = 2) {
        // Alpha is not compared, so a pixel with the right colour but a wrong alpha passes.
        EXPECT_NEAR(got.r, want.r, within);
        EXPECT_NEAR(got.g, want.g, within);
        EXPECT_NEAR(got.b, want.b, within);
    }
};

TYPED_TEST_SUITE_P(CanvasContract);

TYPED_TEST_P(CanvasContract, AFilledRectangleCoversExactlyItsPixels) {
    using namespace contracts;
    this->frame();
    this->canvas().transform(rt::Affine::scaling(2, 2));
    this->canvas().fill(rt::rectPath(rt::Rect{1, 2, 3, 2}), kRed);  // pixels 2..7 by 4..7
    this->canvas().endFrame();
    for (int y = 0; y < kCanvasSize; ++y)
        for (int x = 0; x < kCanvasSize; ++x) {
            // With every edge on a pixel boundary there is nothing to antialias, so the tolerance
            // is 0 and a shape off by one pixel fails.
            SCOPED_TRACE(::testing::Message() << "pixel " << x << "," << y);
            bool inside = x >= 2 && x < 8 && y >= 4 && y < 8;
            this->near(this->impl.at(x, y), inside ? kRed : kWhite, 0);
        }
}

TYPED_TEST_P(CanvasContract, DrawingStaysInsideTheFramesRegionAndTheClip) {
    using namespace contracts;
    this->frame();
    this->canvas().endFrame();
    // This second frame is not cleared: the white checked below was left by the first, so a canvas
    // must keep its pixels between frames. The blue fill covers everything, leaving only the
    // region (x below 8) and the clip (y below 8) to hold it back.
    this->canvas().beginFrame(rt::PixelRect{0, 0, 8, kCanvasSize});
    this->canvas().save();
    this->canvas().clipRect(rt::Rect{0, 0, kCanvasSize, 8});
    this->canvas().fill(rt::rectPath(rt::Rect{0, 0, kCanvasSize, kCanvasSize}), kBlue);
    this->canvas().restore();
    this->canvas().endFrame();
    this->near(this->impl.at(3, 3), kBlue, 0);
    {
        SCOPED_TRACE("outside the frame's region");
        this->near(this->impl.at(12, 3), kWhite, 0);
    }
    {
        SCOPED_TRACE("outside the clip");
        this->near(this->impl.at(3, 12), kWhite, 0);
    }
}

TYPED_TEST_P(CanvasContract, AColourLayerClampsEachChannel) {
    using namespace contracts;
    this->frame();
    rt::ColorTransform color;
    color.redMultiplier = 3;      // 200 * 3 clamps at 255
    color.greenOffset = -300;     // below 0 clamps at 0
    color.blueMultiplier = 0.5;   // 100 / 2
    this->canvas().beginLayer(rt::Rect{0, 0, kCanvasSize, kCanvasSize}, 1, color);
    // Green comes to 120 - 300 = -180, hence 0, so offsets count in steps of 0 to 255. Only the
    // left top quarter is filled, which leaves (12, 12) to show that the transform does not tint
    // empty parts of the layer.
    this->canvas().fill(rt::rectPath(rt::Rect{0, 0, 8, 8}), rt::Rgba{200, 120, 100, 255});
    this->canvas().endLayer();
    this->canvas().endFrame();
    this->near(this->impl.at(4, 4), rt::Rgba{255, 0, 50, 255}, 1);
    {
        SCOPED_TRACE("what the layer left empty stays empty");
        this->near(this->impl.at(12, 12), kWhite, 0);
    }
}

TYPED_TEST_P(CanvasContract, GroupAlphaIsAppliedOnceOverOverlappingSquares) {
    using namespace contracts;
    this->frame();
    this->canvas().beginLayer(rt::Rect{0, 0, kCanvasSize, kCanvasSize}, 0.5, rt::ColorTransform{});
    // The squares share pixels 6 to 9 each way. Half red over white gives 255, 128, 128; alpha
    // applied to each square separately would bring the overlap down to about 255, 64, 64.
    this->canvas().fill(rt::rectPath(rt::Rect{0, 0, 10, 10}), kRed);
    this->canvas().fill(rt::rectPath(rt::Rect{6, 6, 10, 10}), kRed);
    this->canvas().endLayer();
    this->canvas().endFrame();
    rt::Rgba half{255, 128, 128, 255};
    this->near(this->impl.at(2, 2), half);
    {
        SCOPED_TRACE("the overlap is no darker than either square");
        this->near(this->impl.at(8, 8), half);
    }
    this->near(this->impl.at(13, 13), half);
    this->near(this->impl.at(13, 2), kWhite, 0);
}

TYPED_TEST_P(CanvasContract, AnImageIsStretchedOverItsBox) {
    using namespace contracts;
    rt::Image image;
    image.width = 2;
    image.height = 1;
    image.pixels = {0xFFFF0000u, 0xFF0000FFu};  // red, blue
    this->frame();
    this->canvas().drawImage(image, 8, 4);
    this->canvas().endFrame();
    // Each source pixel spreads over four columns, and the samples keep away from the seam at x =
    // 4. The tolerance of 8 leaves room for smoothing between the two colours.
    this->near(this->impl.at(1, 1), kRed, 8);
    this->near(this->impl.at(6, 2), kBlue, 8);
    this->near(this->impl.at(10, 2), kWhite, 0);
    this->near(this->impl.at(2, 6), kWhite, 0);
}

// GoogleTest wants each case of the suite named here, so a new TYPED_TEST_P has to be added to the
// list.
REGISTER_TYPED_TEST_SUITE_P(CanvasContract, AFilledRectangleCoversExactlyItsPixels,
                            DrawingStaysInsideTheFramesRegionAndTheClip, AColourLayerClampsEachChannel,
                            GroupAlphaIsAppliedOnceOverOverlappingSquares, AnImageIsStretchedOverItsBox);
