// The about panel: closed, opening, open with its exit, closing, and closed
// again; `about` restarts the opening from any state.

#include <gtest/gtest.h>

#include "home_fixture.h"

namespace shell_test {
namespace {

class AboutPanel : public Run {
protected:
    void SetUp() override { openHome(); }
    rt::Clip& panel() { return clip("aboutt"); }
};

TEST_F(AboutPanel, OpensOverFrames2To16AndStopsOpenOnFrame17) {
    EXPECT_EQ(panel().currentFrame(), 1);
    EXPECT_FALSE(panel().isPlaying());
    EXPECT_EQ(root().find("aboutt.exitt3"), nullptr);

    click("about");
    EXPECT_EQ(panel().currentFrame(), 2);
    tick(14);
    EXPECT_EQ(panel().currentFrame(), 16);
    EXPECT_TRUE(panel().isPlaying());
    tick();
    EXPECT_EQ(panel().currentFrame(), 17);
    EXPECT_FALSE(panel().isPlaying());
    rt::Clip& exit = clip("aboutt.exitt3");
    EXPECT_TRUE(exit.buttonMode());
    EXPECT_NE(root().find("aboutt.exitt2"), nullptr);
    tick(100);
    EXPECT_EQ(panel().currentFrame(), 17);
}

TEST_F(AboutPanel, TheExitPlaysTheClosingRunBackToTheRestFrame) {
    click("about");
    tick(15);
    ASSERT_EQ(panel().currentFrame(), 17);
    click("aboutt.exitt3");
    EXPECT_EQ(panel().currentFrame(), 17);  // standing there, the jump runs nothing
    EXPECT_TRUE(panel().isPlaying());
    tick();
    EXPECT_EQ(panel().currentFrame(), 18);
    EXPECT_EQ(root().find("aboutt.exitt3"), nullptr);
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
        int ticksAfterOpening;  // from the first click of about
    };
    const Case cases[] = {{"opening", 5}, {"open", 15}, {"closing", 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        panel().gotoAndStop(1);
        click("about");
        tick(c.ticksAfterOpening);
        if (c.ticksAfterOpening > 15) {
            ASSERT_EQ(panel().currentFrame(), 17);
            click("aboutt.exitt3");
            tick(c.ticksAfterOpening - 15);
        }
        click("about");
        EXPECT_EQ(panel().currentFrame(), 2);
        EXPECT_TRUE(panel().isPlaying());
        tick(15);
        EXPECT_EQ(panel().currentFrame(), 17);
        EXPECT_FALSE(panel().isPlaying());
    }
}

TEST_F(AboutPanel, TheExitHoversPlayItsAnimationAndEachOpeningWiresItOnce) {
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening);
        click("about");
        tick(15);
        rt::Clip& exit = clip("aboutt.exitt3");
        for (rt::EventType type : {rt::EventType::RollOver, rt::EventType::PointerOut, rt::EventType::Click}) {
            EXPECT_EQ(exit.handlerCount(type), 1u);
        }
        EXPECT_FALSE(exit.isPlaying());
        over("aboutt.exitt3");
        EXPECT_TRUE(exit.isPlaying());
        exit.stop();
        out("aboutt.exitt3");
        EXPECT_TRUE(exit.isPlaying());
        click("aboutt.exitt3");
        tick(panel().totalFrames());
        ASSERT_EQ(panel().currentFrame(), 1);
    }
}

}  // namespace
}  // namespace shell_test
