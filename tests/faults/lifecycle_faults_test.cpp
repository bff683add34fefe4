// The foreground lost and regained many times, in every order the platform
// may send it: the background sound follows the last word each time.

#include <random>
#include <vector>

#include "faults_fixture.h"

namespace {

class Foreground : public faults_test::Run {
protected:
    void SetUp() override { openHome(); }

    void send(rt::PlatformEvent::Type type) {
        rt::PlatformEvent event;
        event.type = type;
        headless_.events.push(event);
        stage().processEvents();
    }
    // Both background clips play, or both stand.
    void expectBackground(bool playing) {
        for (const char* path : {"soundbackground.soundown", "soundbackground.soundup"}) {
            SCOPED_TRACE(path);
            ASSERT_EQ(clip(path).isPlaying(), playing);
        }
    }
};

TEST_F(Foreground, AThousandLossesAndReturnsEndPlayingAfterTheLastReturn) {
    expectBackground(true);
    std::mt19937 random(8);
    for (int i = 0; i < 1000; ++i) {
        SCOPED_TRACE(i);
        // The platform may repeat itself: a loss twice, a return twice.
        int losses = 1 + static_cast<int>(random() % 2), returns = 1 + static_cast<int>(random() % 2);
        for (int k = 0; k < losses; ++k) send(rt::PlatformEvent::Type::Deactivate);
        expectBackground(false);
        tick(static_cast<int>(random() % 3));
        expectBackground(false);
        for (int k = 0; k < returns; ++k) send(rt::PlatformEvent::Type::Activate);
        expectBackground(true);
        tick(static_cast<int>(random() % 3));
    }
    // Still moving: the sound is heard on.
    int frame = clip("soundbackground.soundown").currentFrame();
    tick(2);
    EXPECT_NE(clip("soundbackground.soundown").currentFrame(), frame);
    EXPECT_EQ(root().currentFrame(), faults_test::kHomeFrame);
}

TEST_F(Foreground, ALossWhileBackgroundedAndAReturnWhileForegroundChangeNothing) {
    send(rt::PlatformEvent::Type::Activate);
    expectBackground(true);
    send(rt::PlatformEvent::Type::Deactivate);
    int down = clip("soundbackground.soundown").currentFrame();
    tick(30);
    send(rt::PlatformEvent::Type::Deactivate);
    expectBackground(false);
    EXPECT_EQ(clip("soundbackground.soundown").currentFrame(), down) << "stopped where it stood";
    send(rt::PlatformEvent::Type::Activate);
    expectBackground(true);
}

}  // namespace
