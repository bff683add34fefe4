// Slow listening on the device's frame clock: the course runs frame for
// frame as at the normal speed, only further apart in time.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lessons/names.h"
#include "runtime/host/frame_clock.h"
#include "runtime/frame.h"
#include "support/course_run.h"

namespace {

// The device loop's share of a frame, on a fake wall clock that moves a
// quarter of a 60 fps frame between frames.
struct FakeLoop final : rt::FrameHost {
    rt::Stage& stage;
    rt::host::FrameClock clock;
    double wall = 1;
    FakeLoop(rt::Stage& s) : stage(s), clock(s.library().frameRate) {}
    std::uint64_t ticksDue() override {
        wall += 1.0 / 240;
        clock.setSpeed(stage.speed());
        return static_cast<std::uint64_t>(clock.advance(wall, std::nullopt));
    }
};

struct Entry {
    std::uint64_t tick;
    int line;
    double wall;
};

class SlowListening : public test_support::CourseRun {
protected:
    // The lines entered over the first `ticks` ticks at `speed`.
    std::vector<Entry> lines(double speed, std::uint64_t ticks) {
        openCourse(test_support::packageDir(), headless_.services());
        stage().setSpeed(speed);
        FakeLoop loop(stage());
        std::vector<Entry> entered;
        int shown = 0;
        while (stage().tickCount() < ticks) {
            rt::runFrame(stage(), loop);
            rt::Clip* txtcon = root().findClip(lessons::kLinesPath);
            if (txtcon && txtcon->currentFrame() != shown) {
                shown = txtcon->currentFrame();
                entered.push_back({stage().tickCount(), shown, loop.wall});
            }
        }
        return entered;
    }
};

TEST_F(SlowListening, EachSpeedRunsTheSameFramesAndLinesOnlyLater) {
    const std::uint64_t ticks = 203 + 5400;  // the intro and a minute and a half of lines
    const std::vector<Entry> normal = lines(1, ticks);
    ASSERT_GE(normal.size(), 5u) << "the lines move on by themselves";
    for (double speed : {0.85, 0.7}) {
        SCOPED_TRACE(testing::Message() << speed << "x");
        const std::vector<Entry> slow = lines(speed, ticks);
        ASSERT_EQ(slow.size(), normal.size());
        for (std::size_t i = 0; i < slow.size(); ++i) {
            EXPECT_EQ(slow[i].tick, normal[i].tick);
            EXPECT_EQ(slow[i].line, normal[i].line);
            // 1/speed as late, give or take a frame of the slower clock.
            EXPECT_NEAR(slow[i].wall - 1, (normal[i].wall - 1) / speed, 1 / (60 * speed) + 1.0 / 240);
        }
    }
}

}  // namespace
