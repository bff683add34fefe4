// The about panel: closed, opening, open with its exit, closing, and closed
// again; `about` restarts the opening from any state.

#include <gtest/gtest.h>

#include "home_fixture.h"

namespace shell_test {
namespace {

// Each test starts at the home frame. The panel is looked up by path at each call and not held in
// a member.
class AboutPanel : public Run {
protected:
    void SetUp() override { openHome(); }
    rt::Clip& panel() { return clip(shell::kAboutPanel); }
};

TEST_F(AboutPanel, OpensOverFrames2To16AndStopsOpenOnFrame17) {
    EXPECT_EQ(panel().currentFrame(), 1);
    EXPECT_FALSE(panel().isPlaying());
    // The exit does not exist while the panel is closed, so it can be looked up and clicked just
    // after an opening has brought it on stage.
    EXPECT_EQ(root().find(shell::kAboutExitPath), nullptr);

    click(shell::kAboutLauncher);
    EXPECT_EQ(panel().currentFrame(), 2);
    // The click has already moved the panel to frame 2, so 14 ticks end on 16, the last frame
    // before it stops.
    tick(14);
    EXPECT_EQ(panel().currentFrame(), 16);
    EXPECT_TRUE(panel().isPlaying());
    tick();
    EXPECT_EQ(panel().currentFrame(), 17);
    EXPECT_FALSE(panel().isPlaying());
    rt::Clip& exit = clip(shell::kAboutExitPath);
    EXPECT_TRUE(exit.buttonMode());
    EXPECT_NE(root().find(shell::kAboutMarkPath), nullptr);
    tick(100);
    EXPECT_EQ(panel().currentFrame(), 17);
}

TEST_F(AboutPanel, TheExitPlaysTheClosingRunBackToTheRestFrame) {
    click(shell::kAboutLauncher);
    tick(15);
    ASSERT_EQ(panel().currentFrame(), 17);
    click(shell::kAboutExitPath);
    EXPECT_EQ(panel().currentFrame(), 17);  // standing there, the jump runs nothing
    EXPECT_TRUE(panel().isPlaying());
    tick();
    EXPECT_EQ(panel().currentFrame(), 18);
    EXPECT_EQ(root().find(shell::kAboutExitPath), nullptr);
    // The panel stands on 18, so this many ticks end exactly on its last frame, whatever its
    // length. One more wraps to frame 1, where it stops.
    tick(panel().totalFrames() - 18);
    EXPECT_EQ(panel().currentFrame(), panel().totalFrames());
    tick();
    EXPECT_EQ(panel().currentFrame(), 1);
    EXPECT_FALSE(panel().isPlaying());
    tick(50);
    EXPECT_EQ(panel().currentFrame(), 1);
}

TEST_F(AboutPanel, AboutRestartsTheOpeningFromAnyState) {
    struct Case {
        const char* state;
        // The click lands on frame 2, so 5 ticks give frame 7, still opening, and 15 give 17,
        // open. With 20 the panel reaches 17 and waits there; the exit is then clicked and 20 - 15
        // = 5 further ticks run into the closing.
        int ticksAfterOpening;  // from the first click of about
    };
    const Case cases[] = {{"opening", 5}, {"open", 15}, {"closing", 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        // The previous case left the panel open on 17, so it is put back to rest before the next.
        panel().gotoAndStop(1);
        click(shell::kAboutLauncher);
        tick(c.ticksAfterOpening);
        if (c.ticksAfterOpening > 15) {
            ASSERT_EQ(panel().currentFrame(), 17);
            click(shell::kAboutExitPath);
            tick(c.ticksAfterOpening - 15);
        }
        click(shell::kAboutLauncher);
        EXPECT_EQ(panel().currentFrame(), 2);
        EXPECT_TRUE(panel().isPlaying());
        tick(15);
        EXPECT_EQ(panel().currentFrame(), 17);
        EXPECT_FALSE(panel().isPlaying());
    }
}

// Closing removes the exit and the next opening makes a new one, so wiring has to happen per
// opening. Two rounds check that each leaves one handler per event, neither none nor two.
TEST_F(AboutPanel, TheExitHoversPlayItsAnimationAndEachOpeningWiresItOnce) {
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening);
        click(shell::kAboutLauncher);
        tick(15);
        rt::Clip& exit = clip(shell::kAboutExitPath);
        for (rt::EventType type : {rt::EventType::RollOver, rt::EventType::PointerOut, rt::EventType::Click}) {
            EXPECT_EQ(exit.handlerCount(type), 1u);
        }
        EXPECT_FALSE(exit.isPlaying());
        over(shell::kAboutExitPath);
        EXPECT_TRUE(exit.isPlaying());
        // Stopped by hand so that the pointer leaving has to start the animation itself, instead
        // of finding it still running from the roll over.
        exit.stop();
        out(shell::kAboutExitPath);
        EXPECT_TRUE(exit.isPlaying());
        click(shell::kAboutExitPath);
        // More than enough ticks: from 17 the closing needs 16 fewer than the total to reach frame
        // 1, and the panel then rests there.
        tick(panel().totalFrames());
        ASSERT_EQ(panel().currentFrame(), 1);
    }
}

}  // namespace
}  // namespace shell_test
