// The lesson text's colour and visibility, and the output volume.

#include <gtest/gtest.h>

#include <any>
#include <array>
#include <string>
#include <vector>

#include "home_fixture.h"
#include "runtime/slider.h"
#include "shell/text_settings.h"
#include "shell/volume_control.h"

namespace shell_test {
namespace {

// Each test gets its own Run with the home screen already open. Both accessors look their object
// up again on each call, so a test reads the present state and not a copy taken in SetUp. The
// slider accessor dereferences the result of asSlider unchecked, so the path must name a slider.
class TextSettings : public Run {
protected:
    void SetUp() override { openHome(); }
    const rt::ColorTransform& textColor() { return object(lessons::kLinesPath).colorTransform(); }
    rt::Slider& slider() { return *object("volumecontrol.sc").asSlider(); }
};

TEST_F(TextSettings, ThePaletteShowsAndHidesTheThreeSwatchesAsOne) {
    const std::string_view swatches[] = {shell::kOrangeSwatch, shell::kBlueSwatch, shell::kWhiteSwatch};
    auto shown = [&] {
        std::vector<bool> v;
        for (std::string_view s : swatches) v.push_back(object(s).visible());
        return v;
    };
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, false}));
    click(shell::kPaletteButton);
    EXPECT_EQ(shown(), (std::vector<bool>{true, true, true}));
    click(shell::kOrangeSwatch);  // a pick leaves the palette open
    EXPECT_EQ(shown(), (std::vector<bool>{true, true, true}));
    click(shell::kPaletteButton);
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, false}));
    // Only orangecolor is read.
    object(shell::kBlueSwatch).setVisible(true);
    // Before this click the three stand at false, true, false. Flipping each one by itself would
    // give true, false, true; the expected result is all three shown, because one swatch decides
    // for the group.
    click(shell::kPaletteButton);
    EXPECT_EQ(shown(), (std::vector<bool>{true, true, true}));
}

TEST_F(TextSettings, EachPickReplacesAllEightNumbers) {
    struct Case {
        // Empty when the row makes a single pick.
        std::string_view first;
        std::string_view second;
        std::array<double, 8> expected;
    };
    const Case cases[] = {
        {"", shell::kOrangeSwatch, {0.996, 0.478, 0.082, 1, 0, 0, 0, 0}},
        {"", shell::kBlueSwatch, {16711680, 1, 1, 1, 0, 0, 0, 0}},
        {"", shell::kWhiteSwatch, {10, 10, 10, 1, 0, 0, 0, 0}},
        {shell::kOrangeSwatch, shell::kWhiteSwatch, {10, 10, 10, 1, 0, 0, 0, 0}},
        {shell::kWhiteSwatch, shell::kOrangeSwatch, {0.996, 0.478, 0.082, 1, 0, 0, 0, 0}},
        {shell::kBlueSwatch, shell::kBlueSwatch, {16711680, 1, 1, 1, 0, 0, 0, 0}},
    };
    EXPECT_TRUE(textColor().isIdentity());
    click(shell::kPaletteButton);
    // Nothing is reset between rows, so a row with no first pick still starts from the colour the
    // row before it left. A pick that multiplied into the old colour instead of replacing it would
    // fail from the second row on.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first.empty() ? "-" : c.first) + " then " + std::string(c.second));
        if (!c.first.empty()) click(c.first);
        click(c.second);
        EXPECT_EQ(textColor().numbers(), c.expected);
    }
}

TEST_F(TextSettings, TheBlueRowDrivesAnyRedToFullAndLeavesNoRedAtNone) {
    // 1 times 16711680 is far above the range and is held at 255, while 0 times the same number
    // stays 0. Green has multiplier 1 and offset 0, so 200 comes through as it went in.
    EXPECT_EQ(rt::ColorTransform::channel(1, shell::kBlueRow.redMultiplier, shell::kBlueRow.redOffset), 255);
    EXPECT_EQ(rt::ColorTransform::channel(0, shell::kBlueRow.redMultiplier, shell::kBlueRow.redOffset), 0);
    EXPECT_EQ(rt::ColorTransform::channel(200, shell::kBlueRow.greenMultiplier, shell::kBlueRow.greenOffset), 200);
}

TEST_F(TextSettings, HiddenTextGoesOnAdvancingAndNarratingAndKeepsItsColour) {
    clip(lessons::kLinesPath).gotoAndStop(1);  // the lines have run on during the intro
    click(shell::kPaletteButton);
    click(shell::kWhiteSwatch);
    click(shell::kTextToggle);
    EXPECT_FALSE(object(lessons::kLinesPath).visible());
    // The text is hidden at this point. The line, the narration track and the speaker must all
    // move one step regardless, here from frame 1 to frame 2.
    click(shell::kNextLineButton);
    EXPECT_EQ(clip(lessons::kLinesPath).currentFrame(), 2);
    EXPECT_EQ(labelOf(lessons::kTrackNames[0]), "s2");
    EXPECT_TRUE(clip(lessons::kTrackNames[0]).isPlaying());
    EXPECT_EQ(labelOf(lessons::kSpeakersPath), "l1man2");
    click(shell::kTextToggle);
    EXPECT_TRUE(object(lessons::kLinesPath).visible());
    EXPECT_EQ(textColor().numbers(), shell::kWhiteRow.numbers());
}

TEST_F(TextSettings, OnlyThumbDragsSetTheVolumeAndTheyApplyTheValueUnchanged) {
    // The pointer form of any_cast gives null when the state holds another type, so the assertion
    // ends the test before the loop dereferences it. The pointer is kept across all the drags, so
    // they must update this state in place.
    auto* transform = std::any_cast<shell::VolumeTransform>(&clip(shell::kVolumeControl).state());
    ASSERT_NE(transform, nullptr);
    // Before the first drag the volume is the platform's, whatever the slider shows.
    slider().setValue(0.3);
    EXPECT_EQ(headless_.audio.volume(), 1);

    // Both ends are here, and 0.123456789 would show up rounding to steps or percent, since the
    // comparisons are exact.
    const double drags[] = {0.25, 0.0, 0.7, 0.123456789, 1.0};
    for (double value : drags) {
        SCOPED_TRACE(value);
        slider().dragTo(value);
        stage().processEvents();
        EXPECT_EQ(headless_.audio.volume(), value);
        EXPECT_EQ(transform->volume, value);
        EXPECT_EQ(transform->pan, 0);
    }
    // The last drag left the volume at 1.0, so reading 1.0 again shows that 0.5 set from code was
    // not applied.
    slider().setValue(0.5);
    EXPECT_EQ(headless_.audio.volume(), 1.0);
    // Five drags must leave a single handler; a count that grew would mean the control wires
    // itself again.
    EXPECT_EQ(slider().handlerCount(rt::EventType::ThumbDrag), 1u);
}

}  // namespace
}  // namespace shell_test
