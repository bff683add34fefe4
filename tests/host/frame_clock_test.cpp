// The frame clock on fake clocks, and the drift check: ten minutes of one
// sound played without a stop, on a sound card whose clock runs off the
// system's.

#include "runtime/host/frame_clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "runtime/host/audio_clock.h"
#include "runtime/headless/headless_services.h"
#include "runtime/host/mixer.h"
#include "runtime/soundtouch/soundtouch_stretch.h"
#include "tests/host/fake_sound.h"

using rt::host::AudioClock;
using rt::host::FrameClock;
using rt::host::Mixer;

namespace {

TEST(FrameClock, WallClockTicksAtTheFrameRateAndSkipsALongStall) {
    FrameClock clock(60);
    EXPECT_EQ(clock.advance(10.0, std::nullopt), 0);  // anchors
    EXPECT_EQ(clock.advance(10.0 + 0.5 / 60, std::nullopt), 0);
    EXPECT_EQ(clock.advance(10.0 + 1.0 / 60, std::nullopt), 1);
    EXPECT_EQ(clock.advance(10.0 + 3.5 / 60, std::nullopt), 2);
    EXPECT_NEAR(clock.secondsToNextTick(10.0 + 3.5 / 60), 0.5 / 60, 1e-9);
    EXPECT_NEAR(clock.secondsToNextTick(10.0 + 3.75 / 60), 0.25 / 60, 1e-9);
    // A suspended process: the lost time is not run through at once.
    EXPECT_EQ(clock.advance(20.0, std::nullopt), 1);
    EXPECT_EQ(clock.advance(20.0 + 1.0 / 60, std::nullopt), 1);
    EXPECT_EQ(clock.ticks(), 5u);
}

TEST(FrameClock, FollowsTheAudioClockWhileASoundPlays) {
    FrameClock clock(60);
    clock.advance(0, std::nullopt);
    clock.advance(1.0 / 60, std::nullopt);
    // A sound starts: the count now follows the audio clock, whatever the
    // wall clock says.
    EXPECT_EQ(clock.advance(0.02, 100.0), 0);
    EXPECT_TRUE(clock.followingAudio());
    EXPECT_EQ(clock.advance(5.0, 100.0 + 0.9 / 60), 0);
    EXPECT_EQ(clock.advance(5.0, 100.0 + 2.0 / 60), 2);
    // The next tick falls a frame on in audio time, reached at the wall
    // clock's pace.
    EXPECT_NEAR(clock.secondsToNextTick(5.0 + 0.25 / 60), 0.75 / 60, 1e-9);
    // The audio clock is caught up fully (the sound does not wait).
    EXPECT_EQ(clock.advance(5.0, 100.0 + 40.0 / 60), 38);
    // The sound stops: back to the wall clock from the tick just run.
    EXPECT_EQ(clock.advance(6.0, std::nullopt), 0);
    EXPECT_FALSE(clock.followingAudio());
    EXPECT_EQ(clock.advance(6.0 + 1.0 / 60, std::nullopt), 1);
}

TEST(AudioClock, SmoothsBetweenBuffersAndNeverGoesBack) {
    AudioClock clock;
    clock.taken(512, 1.0);
    EXPECT_DOUBLE_EQ(clock.frames(1.0), 0);
    EXPECT_NEAR(clock.frames(1.0 + 256 / 44100.0), 256, 1e-6);
    EXPECT_DOUBLE_EQ(clock.frames(2.0), 512) << "not past the buffer taken";
    clock.taken(512, 1.0 + 600 / 44100.0);  // a late callback
    EXPECT_DOUBLE_EQ(clock.frames(1.0 + 600 / 44100.0), 512);
    EXPECT_DOUBLE_EQ(clock.frames(0.5), 512) << "never back";
}

// One simulated run of the main loop and the audio device for ten minutes:
// the playhead of a clip whose sound spans the whole time, and where that
// sound is heard. Returns the largest gap in frames and the seeks made.
// `largestStretchGap` is measured on the sound itself: each sample of the
// ramp tells which frame of the recording it is, so the frame heard at the
// end of a buffer is read from the buffer, stretched or not.
struct DriftRun {
    double largestGap = 0;
    double largestStretchGap = 0;
    std::uint64_t seeks = 0;
    std::uint64_t ticks = 0;
};

// From wall second `at` on, the stage runs at `speed`.
struct SpeedChange {
    double at, speed;
};

// The recording frame a ramp sample stands for, the one of its 2^20-frame
// turns nearest to `near`.
double rampFrame(float sample, double near) {
    const double turn = 1 << 20;
    double within = static_cast<double>(sample) * (1 << 21);
    return within + turn * std::round((near - within) / turn);
}

DriftRun runTenMinutes(double cardSpeed, bool followAudio, unsigned seed, std::vector<SpeedChange> speeds = {}) {
    constexpr double fps = 60;
    constexpr std::size_t kBuffer = 512;
    rt::HeadlessDiagnostics diagnostics;
    Mixer mixer([](const std::string&) -> rt::Result<std::unique_ptr<rt::SoundSource>> {
        return std::unique_ptr<rt::SoundSource>(new devtest::RampSource(44100, 44100LL * 700));
    }, rt::soundtouch::makeSoundTouchStretch, diagnostics);
    mixer.setFrameRate(fps);
    AudioClock audio;
    FrameClock clock(fps);
    rt::EventQueue events;
    rt::SoundDef sound{"narration", 1, 42000};
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> jitter(0.0, 0.004);
    std::vector<float> buffer(kBuffer * 2);

    DriftRun run;
    int playhead = 0;
    double wall = 1.0;
    std::uint64_t deviceTaken = 0;
    double speed = 1;
    mixer.updateFrameSounds({{7, &sound, playhead, false}});
    while (wall < 601) {
        // The main loop wakes a few milliseconds apart, irregularly, and now
        // and then stalls on a heavy frame.
        wall += 0.004 + jitter(random) + (random() % 500 == 0 ? 0.05 : 0.0);
        while (!speeds.empty() && speeds.front().at <= wall - 1) {
            speed = speeds.front().speed;  // as the stage passes it on: sound and clock together
            speeds.erase(speeds.begin());
            mixer.setSpeed(speed);
            clock.setSpeed(speed);
        }
        // The card takes a buffer whenever its own clock says so.
        while (static_cast<double>(deviceTaken + kBuffer) <= (wall - 1.0) * 44100 * cardSpeed) {
            mixer.render(buffer.data(), kBuffer);
            deviceTaken += kBuffer;
            audio.taken(kBuffer, wall);
        }
        mixer.pump(events);
        std::optional<double> audioSeconds;
        if (followAudio && mixer.frameSoundsPlaying()) audioSeconds = audio.seconds(wall);
        int due = clock.advance(wall, audioSeconds);
        for (int i = 0; i < due; ++i) {
            ++playhead;
            mixer.updateFrameSounds({{7, &sound, playhead, true}});
        }
        // Where the sound is heard: what the mixer handed out, less what the
        // card holds but has not played yet.
        double inFlight = static_cast<double>(mixer.framesRendered()) - audio.frames(wall);
        double position = static_cast<double>(mixer.soundPosition(7));
        double heard = (position - inFlight * speed) * fps / 44100;
        run.largestGap = std::max(run.largestGap, std::abs(heard - playhead));
        // The frames the last buffer played, as the sound itself says, on
        // average over the buffer: a stretcher blends neighbouring pieces of
        // the recording, a few milliseconds apart. Away from the ramp's
        // turns, which it blends too.
        double inTurn = std::fmod(position, 1 << 20) / (1 << 20);
        if (deviceTaken > 0 && inTurn > 0.1 && inTurn < 0.9) {
            double sum = 0;
            for (std::size_t i = 0; i < kBuffer; ++i) sum += rampFrame(buffer[2 * i], position);
            double played = sum / kBuffer, meant = position - speed * kBuffer / 2;
            run.largestStretchGap = std::max(run.largestStretchGap, std::abs(played - meant) * fps / 44100);
        }
    }
    run.seeks = mixer.seeks();
    run.ticks = clock.ticks();
    return run;
}

TEST(Drift, TenMinutesOfNarrationStayWithinOneFrameOfThePlayhead) {
    struct Case {
        double cardSpeed;
        unsigned seed;
    };
    for (Case c : {Case{1.0, 1}, Case{1.0005, 2}, Case{0.9995, 3}, Case{1.002, 4}}) {
        SCOPED_TRACE(testing::Message() << "card speed " << c.cardSpeed);
        DriftRun run = runTenMinutes(c.cardSpeed, true, c.seed);
        EXPECT_LE(run.largestGap, 1.0);
        EXPECT_EQ(run.seeks, 1u) << "played without a correction";
    }
}

// Slow listening: the same ten minutes at a slower speed, and with the speed
// changed while the sound plays. The sound is stretched, the ticks come at
// the fraction, and the two stay together.
TEST(Drift, AtEverySpeedTheStretchedSoundStaysWithinOneFrame) {
    struct Case {
        const char* what;
        std::vector<SpeedChange> speeds;
        double ticks;  // about as many ticks in the ten minutes
    };
    const Case cases[] = {
        {"0.7x", {{0, 0.7}}, 36000 * 0.7},
        {"0.85x", {{0, 0.85}}, 36000 * 0.85},
        {"changed while playing", {{100, 0.7}, {250, 0.85}, {400, 1}, {500, 0.7}}, 6000 + 9000 * 0.7 + 9000 * 0.85 + 6000 + 6000 * 0.7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DriftRun run = runTenMinutes(1.0002, true, 5, c.speeds);
        EXPECT_LE(run.largestGap, 1.0);
        EXPECT_LE(run.largestStretchGap, 1.0);
        EXPECT_EQ(run.seeks, 1u) << "played without a correction";
        EXPECT_NEAR(static_cast<double>(run.ticks), c.ticks * 1.0002, 30);
    }
}

TEST(Drift, TicksOnTheWallClockAloneWouldDrift) {
    // The control for the check above: a card 0.05% fast gains 18 frames in
    // ten minutes on a playhead driven by the system clock.
    DriftRun run = runTenMinutes(1.0005, false, 2);
    EXPECT_TRUE(run.largestGap > 1.0 || run.seeks > 1u);
}

}  // namespace

// A sleep the loop chose is caught up in full; the same gap unannounced is a
// stall, whose lost ticks are skipped.
TEST(FrameClock, ASleepThroughTicksIsCaughtUpInFullAndAStallIsNot) {
    for (bool announced : {true, false}) {
        SCOPED_TRACE(announced ? "announced" : "a stall");
        rt::host::FrameClock clock(60);
        clock.advance(10.0, std::nullopt);  // anchors
        EXPECT_EQ(clock.advance(10.0 + 1.0 / 60, std::nullopt), 1);
        if (announced) clock.sleepThrough(300);
        EXPECT_EQ(clock.advance(10.0 + 301.0 / 60 + 1e-6, std::nullopt), announced ? 300 : 1);
        EXPECT_EQ(clock.advance(10.0 + 302.0 / 60 + 1e-6, std::nullopt), 1) << "the announcement was for one sleep";
        EXPECT_EQ(clock.advance(10.0 + 400.0 / 60 + 1e-6, std::nullopt), 1) << "a later stall is skipped again";
    }
}
