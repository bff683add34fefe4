// The mixer driven directly: buffers pulled from it as the audio device
// would, no device opened.

#include "runtime/host/mixer.h"

#include "runtime/soundtouch/soundtouch_stretch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "runtime/headless/headless_services.h"
#include "tests/host/fake_sound.h"

using rt::FrameSoundPlay;
using rt::SoundDef;
using rt::host::Mixer;

namespace {

constexpr std::int64_t kTenMinutes = 44100LL * 600;

rt::SoundOpener fakeOpener() {
    return [](const std::string& file) -> rt::Result<std::unique_ptr<rt::SoundSource>> {
        if (file == "ramp") return std::unique_ptr<rt::SoundSource>(new devtest::RampSource(44100, kTenMinutes + 44100));
        if (file == "ramp22k") return std::unique_ptr<rt::SoundSource>(new devtest::RampSource(22050, 44100));
        if (file == "quarter") return std::unique_ptr<rt::SoundSource>(new devtest::RampSource(44100, 441000, 0.25f));
        if (file == "tone440") return std::unique_ptr<rt::SoundSource>(new devtest::ToneSource(440, 30));
        if (file == "tone220") return std::unique_ptr<rt::SoundSource>(new devtest::ToneSource(220, 30));
        if (file == "turn") return std::unique_ptr<rt::SoundSource>(new devtest::RampSource(44100, 4 * 735));
        if (file == "short") return std::unique_ptr<rt::SoundSource>(new devtest::RampSource(44100, 100, 0.5f));
        return rt::Error{"sound file " + file + ": cannot open"};
    };
}

struct MixerFixture : ::testing::Test {
    rt::HeadlessDiagnostics diagnostics;
    Mixer mixer{fakeOpener(), rt::soundtouch::makeSoundTouchStretch, diagnostics};
    rt::EventQueue events;
    SoundDef ramp{"ramp", 1, 40000};
    SoundDef quarter{"quarter", 1, 40000};

    std::vector<float> pull(std::size_t frames) {
        mixer.pump(events);
        std::vector<float> out(frames * 2);
        mixer.render(out.data(), frames);
        return out;
    }
    static FrameSoundPlay play(std::uint64_t clip, const SoundDef& sound, int offset, bool continued) {
        return FrameSoundPlay{clip, &sound, offset, continued};
    }
};

TEST_F(MixerFixture, SoundStartedMidClipStartsAtThatFramesPoint) {
    mixer.setFrameRate(60);
    // Frame offset 30 at 60 frames a second: half a second in.
    mixer.updateFrameSounds({play(1, ramp, 30, false)});
    auto out = pull(64);
    for (int i = 0; i < 64; ++i) {
        ASSERT_FLOAT_EQ(out[2 * i], devtest::rampValue(22050 + i)) << "frame " << i;
        ASSERT_FLOAT_EQ(out[2 * i + 1], out[2 * i]) << "mono is heard on both sides";
    }
}

TEST_F(MixerFixture, PlayingOnKeepsGoingAndAJumpSeeks) {
    mixer.setFrameRate(60);
    mixer.updateFrameSounds({play(1, ramp, 0, false)});
    pull(735);  // one frame's worth
    // The next frame, continued: the sound runs on without a seek.
    mixer.updateFrameSounds({play(1, ramp, 1, true)});
    // The same frame handed over again after an event is no new start.
    mixer.updateFrameSounds({play(1, ramp, 1, false)});
    EXPECT_EQ(mixer.seeks(), 1u);
    auto out = pull(4);
    EXPECT_FLOAT_EQ(out[0], devtest::rampValue(735));
    // A jump elsewhere starts it from the new frame's point.
    mixer.updateFrameSounds({play(1, ramp, 600, false)});
    out = pull(4);
    EXPECT_FLOAT_EQ(out[0], devtest::rampValue(600 * 735));
    EXPECT_EQ(mixer.seeks(), 2u);
}

TEST_F(MixerFixture, StopSilencesAtOnceAndPlayResumesFromTheFrame) {
    mixer.updateFrameSounds({play(1, ramp, 10, false)});
    pull(100);
    mixer.updateFrameSounds({});
    auto out = pull(256);
    for (float v : out) ASSERT_EQ(v, 0.0f);
    EXPECT_FALSE(mixer.frameSoundsPlaying());
    mixer.updateFrameSounds({play(1, ramp, 10, true)});  // plays on from where it stood
    out = pull(1);
    EXPECT_FLOAT_EQ(out[0], devtest::rampValue(10 * 735));
}

TEST_F(MixerFixture, TwoTracksMixAndVolumeScalesEverything) {
    mixer.updateFrameSounds({play(1, ramp, 2, false), play(2, quarter, 0, false)});
    auto out = pull(8);
    for (int i = 0; i < 8; ++i) ASSERT_FLOAT_EQ(out[2 * i], devtest::rampValue(1470 + i) + 0.25f);

    mixer.setVolume(0.5);
    out = pull(8);
    for (int i = 0; i < 8; ++i) ASSERT_FLOAT_EQ(out[2 * i], 0.5f * (devtest::rampValue(1478 + i) + 0.25f));

    mixer.setVolume(0);
    EXPECT_EQ(mixer.volume(), 0);
    out = pull(2048);
    for (float v : out) ASSERT_EQ(v, 0.0f);
}

TEST_F(MixerFixture, OtherRatesAreResampledAndSeekedInTime) {
    SoundDef half{"ramp22k", 1, 100};
    mixer.updateFrameSounds({play(1, half, 6, false)});  // 0.1 s in: source frame 2205
    auto out = pull(4);
    EXPECT_FLOAT_EQ(out[0], devtest::rampValue(2205));
    EXPECT_FLOAT_EQ(out[2], (devtest::rampValue(2205) + devtest::rampValue(2206)) / 2);
    EXPECT_FLOAT_EQ(out[4], devtest::rampValue(2206));
}

TEST_F(MixerFixture, ASoundPastItsEndAndABrokenFileAreSilent) {
    SoundDef shortSound{"short", 1, 10};
    SoundDef missing{"missing.ogg", 1, 10};
    mixer.updateFrameSounds({play(1, shortSound, 0, false), play(2, missing, 0, false)});
    mixer.updateFrameSounds({play(1, shortSound, 0, false), play(2, missing, 1, true)});
    std::string err = diagnostics.text();
    EXPECT_NE(err.find("missing.ogg"), std::string::npos);
    EXPECT_EQ(err.find("missing.ogg"), err.rfind("missing.ogg")) << "reported once";
    auto out = pull(200);
    EXPECT_FLOAT_EQ(out[2 * 99], 0.5f);
    EXPECT_EQ(out[2 * 100], 0.0f);
    EXPECT_TRUE(mixer.frameSoundsPlaying());
}

// A sound that comes round by itself (a clip of 4 frames at 60 a second
// whose sound spans it all) is buffered on into its next turn: the device
// hears every turn sample-exact however late the tick that wraps comes, and
// that tick starts nothing anew.
TEST_F(MixerFixture, ASoundThatComesRoundPlaysOnAcrossItsLoopPoint) {
    mixer.setFrameRate(60);
    SoundDef turn{"turn", 1, 4};
    auto looped = [&](int offset, bool continued) {
        FrameSoundPlay p = play(1, turn, offset, continued);
        p.loopFrames = 4;
        return p;
    };
    mixer.updateFrameSounds({looped(0, false)});
    std::vector<float> heard;
    // Two and a half turns with no word from the stage: a main loop asleep.
    for (int i = 0; i < 15; ++i) {
        std::vector<float> out = pull(490);
        heard.insert(heard.end(), out.begin(), out.end());
    }
    for (std::size_t k = 0; k < heard.size() / 2; ++k)
        ASSERT_FLOAT_EQ(heard[2 * k], devtest::rampValue(static_cast<std::int64_t>(k % 2940))) << "frame " << k;
    // The ticks it owes, the wraps among them, then on.
    for (int frame : {1, 2, 3, 0, 1, 2, 3, 0, 1, 2}) mixer.updateFrameSounds({looped(frame, frame != 0)});
    EXPECT_EQ(mixer.seeks(), 1u) << "no wrap started the sound anew";
    std::vector<float> out = pull(1);
    EXPECT_FLOAT_EQ(out[0], devtest::rampValue(7350 % 2940));
}

TEST_F(MixerFixture, WhatWasBufferedPastTheLoopPointGoesWhenTheClipStopsOrJumps) {
    mixer.setFrameRate(60);
    SoundDef turn{"turn", 1, 4};
    SoundDef shortTurn{"short", 1, 2};  // 100 frames of sound in a turn of 1470
    auto looped = [&](const SoundDef& sound, int offset, bool continued, int frames) {
        FrameSoundPlay p = play(1, sound, offset, continued);
        p.loopFrames = frames;
        return p;
    };
    struct Case {
        const char* what;
        std::vector<FrameSoundPlay> then;  // handed over on the last frame of the turn
        float expected;                    // the next frame heard
    };
    const Case cases[] = {
        {"stopped", {}, 0.0f},
        {"jumped to frame 2", {looped(turn, 1, false, 4)}, devtest::rampValue(735)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Mixer fresh{fakeOpener(), rt::soundtouch::makeSoundTouchStretch, diagnostics};
        fresh.setFrameRate(60);
        fresh.updateFrameSounds({looped(turn, 0, false, 4)});
        fresh.updateFrameSounds({looped(turn, 3, false, 4)});
        fresh.pump(events);
        std::vector<float> out(2);
        fresh.render(out.data(), 1);
        ASSERT_FLOAT_EQ(out[0], devtest::rampValue(3 * 735));
        fresh.updateFrameSounds(c.then);
        fresh.pump(events);
        fresh.render(out.data(), 1);
        EXPECT_FLOAT_EQ(out[0], c.expected);
    }
    // A file shorter than its turn: the rest of the turn is silence, then it
    // comes round again.
    mixer.updateFrameSounds({looped(shortTurn, 0, false, 2)});
    std::vector<float> out = pull(1470 + 100);
    EXPECT_FLOAT_EQ(out[2 * 99], 0.5f);
    EXPECT_EQ(out[2 * 100], 0.0f);
    EXPECT_EQ(out[2 * 1469], 0.0f);
    EXPECT_FLOAT_EQ(out[2 * 1470], 0.5f);
}

TEST_F(MixerFixture, APlayheadFarFromTheSoundMovesTheSound) {
    mixer.updateFrameSounds({play(1, ramp, 0, false)});
    pull(735);
    // The list says the clip played on, but its frame is far from where the
    // sound got to (the device stalled): the sound is brought back in step.
    mixer.updateFrameSounds({play(1, ramp, 100, true)});
    EXPECT_EQ(mixer.soundPosition(1), 100 * 735);
    auto out = pull(1);
    EXPECT_FLOAT_EQ(out[0], devtest::rampValue(100 * 735));
}

TEST_F(MixerFixture, AStarvedBufferSkipsWhatTheDeviceMissed) {
    mixer.updateFrameSounds({play(1, ramp, 0, false)});
    // The device takes more than is buffered without the main loop topping
    // up: the sound must not fall behind its clip.
    std::vector<float> out(2 * 60000);
    mixer.render(out.data(), 60000);
    EXPECT_EQ(mixer.soundPosition(1), 60000);
    auto next = pull(1);
    EXPECT_FLOAT_EQ(next[0], devtest::rampValue(60000));
}

// A main loop that sleeps as long as framesUntilRefill() says, with a device
// that takes whole buffers: each wake tops the stream up, so it wakes once
// for each half of kStreamAhead played, not again for the rest of a buffer.
TEST_F(MixerFixture, AStreamIsToppedUpOnTheWakeItsRefillAskedFor) {
    for (std::size_t buffer : {std::size_t{1024}, std::size_t{2048}, Mixer::kDeviceBufferMost}) {
        SCOPED_TRACE("device buffer " + std::to_string(buffer));
        Mixer fresh{fakeOpener(), rt::soundtouch::makeSoundTouchStretch, diagnostics};
        fresh.updateFrameSounds({play(1, ramp, 0, false)});
        fresh.pump(events);
        std::vector<float> out(buffer * 2);
        std::uint64_t now = 0, taken = 0;
        int wakes = 0;
        const std::uint64_t fourSeconds = 4 * 44100;
        while (now < fourSeconds) {
            std::optional<std::size_t> refill = fresh.framesUntilRefill();
            ASSERT_TRUE(refill);
            now += std::max<std::size_t>(1, *refill);
            for (; taken + buffer <= now; taken += buffer) fresh.render(out.data(), buffer);
            fresh.pump(events);
            ++wakes;
        }
        EXPECT_LE(wakes, static_cast<int>(fourSeconds / (Mixer::kStreamAhead / 2)) + 1);
        EXPECT_FLOAT_EQ(out[2 * (buffer - 1)], devtest::rampValue(static_cast<std::int64_t>(taken) - 1)) << "no gap";
    }
}

// --- generated sound -------------------------------------------------------

struct Take {
    std::size_t frames;       // frames in the whole take
    std::size_t handed = 0;   // frames handed over so far
    int calls = 0;
    void feed(std::vector<float>& block) {
        ++calls;
        std::size_t n = std::min<std::size_t>(8192, frames - handed);
        for (std::size_t i = 0; i < n; ++i) {
            float v = static_cast<float>(handed + i + 1) / 16777216.0f;
            block.push_back(v);
            block.push_back(v);
        }
        handed += n;
    }
};

TEST_F(MixerFixture, GeneratedSoundIsAskedAheadPlayedInOrderAndCompletes) {
    Take take{20000};
    auto channel = mixer.startGenerated([&](std::vector<float>& b) { take.feed(b); });
    mixer.pump(events);
    // Asked ahead of need: at least two blocks queued before anything played.
    EXPECT_GE(take.handed, 16384u);
    EXPECT_TRUE(events.empty());

    std::vector<float> heard;
    for (int i = 0; i < 60 && events.empty(); ++i) {
        auto out = pull(512);
        heard.insert(heard.end(), out.begin(), out.end());
        mixer.pump(events);
    }
    ASSERT_FALSE(events.empty());
    auto done = events.pop();
    EXPECT_EQ(done.type, rt::PlatformEvent::Type::SoundComplete);
    EXPECT_EQ(done.channel, channel);
    EXPECT_TRUE(events.empty()) << "completion is reported once";
    // Every frame played once, in order, on both sides; then silence.
    ASSERT_GE(heard.size(), 2 * 20000u);
    for (std::size_t i = 0; i < 20000; ++i) {
        ASSERT_FLOAT_EQ(heard[2 * i], static_cast<float>(i + 1) / 16777216.0f) << i;
        ASSERT_FLOAT_EQ(heard[2 * i + 1], heard[2 * i]);
    }
    for (std::size_t i = 2 * 20000; i < heard.size(); ++i) ASSERT_EQ(heard[i], 0.0f);
    for (int i = 0; i < 4; ++i) pull(512);
    EXPECT_TRUE(events.empty());
}

TEST_F(MixerFixture, CompletionWaitsUntilQueuedFramesHavePlayed) {
    Take take{1000};
    mixer.startGenerated([&](std::vector<float>& b) { take.feed(b); });
    mixer.pump(events);  // the feeder ran dry, but 1000 frames are still queued
    EXPECT_TRUE(events.empty());
    pull(999);
    mixer.pump(events);
    EXPECT_TRUE(events.empty());
    pull(1);
    mixer.pump(events);
    EXPECT_FALSE(events.empty());
}

TEST_F(MixerFixture, AnEmptyTakeCompletesAtOnceAndAStoppedChannelNever) {
    Take empty{0};
    auto first = mixer.startGenerated([&](std::vector<float>& b) { empty.feed(b); });
    mixer.pump(events);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.pop().channel, first);

    Take take{50000};
    auto second = mixer.startGenerated([&](std::vector<float>& b) { take.feed(b); });
    pull(512);
    mixer.stopChannel(second);
    int callsAtStop = take.calls;
    for (int i = 0; i < 200; ++i) pull(512);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(take.calls, callsAtStop) << "a stopped channel's feeder is not asked again";
    auto out = pull(512);
    for (float v : out) ASSERT_EQ(v, 0.0f);
}

TEST_F(MixerFixture, GeneratedSoundIsUnderTheVolumeToo) {
    Take take{8192};
    mixer.setVolume(0);
    mixer.startGenerated([&](std::vector<float>& b) { take.feed(b); });
    auto out = pull(4096);
    for (float v : out) ASSERT_EQ(v, 0.0f);
}

// Slow listening keeps the voice's pitch: a tone stretched to 0.7x is still
// the same tone, and lasts 1/0.7 times as long.
TEST_F(MixerFixture, AStretchedToneKeepsItsPitch) {
    for (double speed : {0.7, 0.85}) {
        SCOPED_TRACE(testing::Message() << speed << "x");
        Mixer stretched{fakeOpener(), rt::soundtouch::makeSoundTouchStretch, diagnostics};
        stretched.setFrameRate(60);
        stretched.setSpeed(speed);
        SoundDef tone{"tone440", 1, 1800};
        stretched.updateFrameSounds({play(1, tone, 0, false)});
        std::vector<float> out(44100 * 2);
        for (int block = 0; block < 40; ++block) {  // past the stretcher's start
            stretched.pump(events);
            stretched.render(out.data(), 1024);
        }
        stretched.pump(events);
        std::vector<float> second;
        for (int block = 0; block < 43; ++block) {
            stretched.pump(events);
            stretched.render(out.data(), 1024);
            second.insert(second.end(), out.begin(), out.begin() + 2048);
        }
        // The dominant frequency, by the upward zero crossings over a second.
        int crossings = 0;
        for (std::size_t i = 2; i < second.size(); i += 2)
            if (second[i - 2] < 0 && second[i] >= 0) ++crossings;
        double seconds = static_cast<double>(second.size() / 2) / 44100;
        EXPECT_NEAR(crossings / seconds, 440, 4);
        // 83 blocks of output hold `speed` times as much of the sound.
        EXPECT_NEAR(static_cast<double>(stretched.soundPosition(1)), 83 * 1024 * speed, 2);
    }
}

// A change of speed while a sound plays is heard at once and makes no click:
// the wave of a low tone never jumps from one sample to the next.
TEST_F(MixerFixture, AChangeOfSpeedMidSoundIsSmoothAndImmediate) {
    mixer.setFrameRate(60);
    SoundDef tone{"tone220", 1, 1800};
    mixer.updateFrameSounds({play(1, tone, 0, false)});
    const double smoothest = 2 * 3.141592653589793 * 220 / 44100 * 0.5;  // the steepest step of the tone itself
    double largestStep = 0;
    float previous = 0;
    bool first = true;
    const std::vector<double> speeds{1.0, 0.7, 0.85, 1.0, 0.7};
    std::vector<double> positions;
    for (double speed : speeds) {
        mixer.setSpeed(speed);
        std::int64_t before = mixer.soundPosition(1);
        for (int block = 0; block < 20; ++block) {
            auto out = pull(512);
            for (std::size_t i = 0; i < 512; ++i) {
                if (!first) largestStep = std::max(largestStep, static_cast<double>(std::abs(out[2 * i] - previous)));
                previous = out[2 * i];
                first = false;
            }
        }
        positions.push_back(static_cast<double>(mixer.soundPosition(1) - before) / (20 * 512));
    }
    EXPECT_LT(largestStep, 3 * smoothest);
    for (std::size_t i = 0; i < positions.size(); ++i)
        EXPECT_NEAR(positions[i], speeds[i], 1e-3) << "the new pace from the next buffer";
}

// The recorder's take is the learner's own voice: slow listening leaves
// generated sound as it is, sample for sample.
TEST_F(MixerFixture, GeneratedSoundIsNotStretched) {
    mixer.setSpeed(0.7);
    std::vector<float> take(2 * 2048);
    for (std::size_t i = 0; i < take.size(); ++i) take[i] = static_cast<float>(i % 97) / 97;
    bool given = false;
    mixer.startGenerated([&](std::vector<float>& block) {
        if (!given) block = take;
        given = true;
    });
    auto out = pull(2048);
    EXPECT_EQ(out, take);
}

// One short sound placed on many clips, each sounding from its own point:
// its file is opened once for all of them, every clip within the package's
// limit is heard, and what the mixer buffers is bounded whatever it is
// handed.
TEST(MixerFiles, OneSoundOnManyClipsIsOpenedOnceAndBounded) {
    rt::HeadlessDiagnostics diagnostics;
    constexpr std::int64_t kShortFrames = 16000;
    int opened = 0;
    Mixer mixer(
        [&](const std::string&) -> rt::Result<std::unique_ptr<rt::SoundSource>> {
            ++opened;
            return std::unique_ptr<rt::SoundSource>(new devtest::RampSource(44100, kShortFrames));
        },
        rt::soundtouch::makeSoundTouchStretch, diagnostics);
    mixer.setFrameRate(60);
    rt::EventQueue events;
    SoundDef shortSound{"short", 1, 120};
    auto clips = [&](std::uint64_t count, bool continued) {
        std::vector<FrameSoundPlay> playing;
        for (std::uint64_t clip = 1; clip <= count; ++clip)
            playing.push_back({clip, &shortSound, static_cast<int>(clip % 20), continued});
        return playing;
    };
    const std::uint64_t withinLimit = 64;  // a package's most sounds at once
    mixer.updateFrameSounds(clips(withinLimit, false));
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(mixer.soundFilesOpen(), 1u);
    // Each clip heard from its own point, 735 frames a clip frame, though
    // they all read the one file.
    std::vector<float> out(2 * 1024);
    for (int buffer = 0; buffer < 8; ++buffer) {
        mixer.pump(events);
        mixer.render(out.data(), 1024);
        for (int i : {0, 517, 1023}) {
            double expected = 0;
            for (std::uint64_t clip = 1; clip <= withinLimit; ++clip) {
                const std::int64_t at = static_cast<std::int64_t>(clip % 20) * 735 + buffer * 1024 + i;
                if (at < kShortFrames) expected += devtest::rampValue(at);
            }
            ASSERT_NEAR(out[2 * i], expected, 1e-5) << "buffer " << buffer << ", frame " << i;
        }
        mixer.updateFrameSounds(clips(withinLimit, true));
    }
    for (std::uint64_t clip = 1; clip <= withinLimit; ++clip) EXPECT_GE(mixer.soundPosition(clip), 0) << clip;
    const std::size_t perSound = mixer.bufferedBytes() / withinLimit;

    // Far more clips than any package may sound at once.
    rt::HeadlessDiagnostics said;
    Mixer flooded(
        [&](const std::string&) -> rt::Result<std::unique_ptr<rt::SoundSource>> {
            ++opened;
            return std::unique_ptr<rt::SoundSource>(new devtest::RampSource(44100, kShortFrames));
        },
        rt::soundtouch::makeSoundTouchStretch, said);
    opened = 0;
    flooded.updateFrameSounds(clips(3000, false));
    flooded.pump(events);
    EXPECT_EQ(opened, 1);
    EXPECT_LE(flooded.bufferedBytes(), Mixer::kSoundingMost * perSound);
    EXPECT_GE(flooded.soundPosition(Mixer::kSoundingMost), 0);
    EXPECT_EQ(flooded.soundPosition(Mixer::kSoundingMost + 1), -1);
    EXPECT_EQ(said.messages.size(), 1u) << said.text();
    // Once they stop, a few stay ready and the rest are let go.
    flooded.updateFrameSounds({});
    EXPECT_LE(flooded.bufferedBytes(), 8 * perSound);
    EXPECT_EQ(flooded.soundFilesOpen(), 1u) << "kept for the clips that may sound again";
}

}  // namespace
