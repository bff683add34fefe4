// The draw list on the headless canvas: what the one walk of the stage
// draws, whatever the platform's canvas.

#include "runtime/host/draw_list.h"

#include <gtest/gtest.h>

#include "runtime/headless/headless_backends.h"
#include "runtime/headless/headless_canvas.h"
#include "runtime/text_field.h"
#include "tests/runtime/fixture.h"

namespace {

constexpr rt::Rgba kWhite{255, 255, 255, 255};
constexpr rt::Rgba kRed{255, 0, 0, 255};

// Allows each channel to be off by one, since halving 255 gives 127.5 and may round either way.
// Alpha is not compared.
void near(rt::Rgba got, rt::Rgba want) {
    EXPECT_NEAR(got.r, want.r, 1);
    EXPECT_NEAR(got.g, want.g, 1);
    EXPECT_NEAR(got.b, want.b, 1);
}

// A 16x16 stage on white: a clip "group" holding two 10x10 red squares
// that overlap from (6, 6) to (10, 10).
struct Squares : ::testing::Test {
    // Members are built in the order declared, so the shaper and the decoder must stand before the
    // layouts and the list that are constructed from them.
    fixture::Scene run;
    rt::HeadlessShaper shaper;
    rt::HeadlessImageDecoder images;
    rt::host::TextLayouts texts{shaper};
    rt::host::DrawList list{texts, images};
    rt::HeadlessCanvas canvas{16, 16};
    // Only the library is filled in here. Each test calls run.start() itself, which leaves it room
    // to change a definition first.
    void SetUp() override {
        run.lib.library.stageWidth = 16;
        run.lib.library.stageHeight = 16;
        run.lib.library.background = kWhite;
        run.lib.clip("main", 1);
        run.lib.clip("pair", 1);
        run.lib.shape("square", 10, 10);
        std::get<rt::ShapeDef>(run.lib.library.symbols["square"].body).items[0].fill = kRed;
        run.lib.place("pair", "a", "square", 1, 1, 0, 0);
        run.lib.place("pair", "b", "square", 1, 1, 6, 6);
        run.lib.place("main", "group", "pair", 1, 1);
    }
    void draw() { list.draw(*run.stage, canvas); }
};

// Half red over white is 255, 127.5, 127.5. Were the alpha applied to each square separately, the
// overlap at (8, 8) would be blended twice and come out near 255, 64, 64. The point (13, 2) lies
// outside both squares.
TEST_F(Squares, GroupAlphaIsAppliedOnceToTheWholeClip) {
    run.lib.clipDef("main").children.back().transform.alpha = 0.5;
    run.start();
    draw();
    rt::Rgba half{255, 128, 128, 255};
    near(canvas.color(3, 3), half);
    near(canvas.color(8, 8), half);  // the overlap
    near(canvas.color(13, 13), half);
    near(canvas.color(13, 2), kWhite);
}

// Red 255 * 0.5 gives 128, and green 0 + 400 is clamped to 255. A multiplier applied twice would
// leave red near 64.
TEST_F(Squares, AColourTransformIsAppliedOnceWithTheClampAndAHiddenClipIsNotDrawn) {
    run.start();
    rt::ColorTransform color;
    color.redMultiplier = 0.5;
    color.greenOffset = 400;
    run.object("group")->setColorTransform(color);
    run.object("group.b")->setColorTransform(rt::ColorTransform{});  // identity below: applied above it
    draw();
    near(canvas.color(3, 3), rt::Rgba{128, 255, 0, 255});
    near(canvas.color(8, 8), rt::Rgba{128, 255, 0, 255});
    run.object("group")->setVisible(false);
    draw();
    near(canvas.color(3, 3), kWhite);
}

// The group is hidden between the draws, so the two points tell them apart: (2, 2) is repainted
// with the background, while (8, 8) keeps the red of the first draw.
TEST_F(Squares, ARegionDrawsOnlyThePixelsThatCoverIt) {
    run.start();
    draw();
    run.object("group")->setVisible(false);
    rt::Rect region{0, 0, 4, 4};
    list.draw(*run.stage, canvas, &region);
    near(canvas.color(2, 2), kWhite);
    SCOPED_TRACE("outside the region: as drawn before");
    near(canvas.color(8, 8), kRed);
}

TEST(DrawListText, TheLinesTheCaretAndTheSelectionAreWhereTheLayoutSays) {
    fixture::Scene run;
    run.lib.library.stageWidth = 200;
    run.lib.library.stageHeight = 100;
    run.lib.clip("main", 1);
    run.lib.text("entry", true, 56, 40);
    auto& def = std::get<rt::TextDef>(run.lib.library.symbols["entry"].body);
    def.size = 10;
    run.lib.place("main", "field", "entry", 1, 1, 20, 10);
    run.start();
    rt::TextField& field = *run.object("field")->asTextField();
    field.setText("one two three");
    run.stage->clickObject(field);
    // Set after the click, so that these values stand whatever the click did to the selection.
    field.selectionStart = 0;
    field.caret = 3;
    rt::HeadlessShaper shaper;
    rt::HeadlessImageDecoder images;
    rt::host::TextLayouts texts(shaper);
    rt::host::DrawList list(texts, images);
    rt::HeadlessCanvas canvas(200, 100);
    list.draw(*run.stage, canvas);
    ASSERT_EQ(canvas.texts.size(), 2u);
    EXPECT_EQ(canvas.texts[0].text, "one two ");
    EXPECT_EQ(canvas.texts[1].text, "three");
    EXPECT_DOUBLE_EQ(canvas.texts[0].x, 20 + rt::host::kTextInset);
    // The field's y, the inset, the 10 pixels of the first line, then 8 down to the second line's
    // baseline.
    EXPECT_DOUBLE_EQ(canvas.texts[1].baseline, 10 + rt::host::kTextInset + 10 + 8);
    // The selection's box behind "one", the caret after it.
    near(canvas.color(25, 16), rt::host::kSelectionColor);
    EXPECT_EQ(canvas.color(38, 16), def.color) << "the caret at x 23 + 15";
    EXPECT_EQ(field.scroll, 0) << "drawing writes nothing of the field";
}

}  // namespace
