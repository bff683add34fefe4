// The event queue, the lifecycle and keys, exit, the microphone and sound
// completion, and the frame-bound sounds handed to the audio output.

#include <gtest/gtest.h>

#include "fixture.h"

namespace {

using fixture::Scene;
using Log = std::vector<std::string>;
using Type = rt::PlatformEvent::Type;

rt::PlatformEvent event(Type type) {
    rt::PlatformEvent e;
    e.type = type;
    return e;
}

// Built on event(), so the type and the key are the only members these tests set; whatever else
// the event holds keeps its default.
rt::PlatformEvent key(rt::Key k) {
    rt::PlatformEvent e = event(Type::KeyDown);
    e.key = k;
    return e;
}

// Each handler appends one line to the same log, so a single comparison shows both what was
// delivered and in which order across the different kinds of event. The handlers capture this, so
// a Lifecycle has to stay where it was built. Tests reuse the keys "a" and "k" to see what a
// second registration does.
struct Lifecycle : Scene {
    Log log;
    Lifecycle() {
        lib.clip("main", 4);
        start();
        stage->onActivate("a", [this] { log.push_back("activate"); });
        stage->onDeactivate("d", [this] { log.push_back("deactivate"); });
        stage->onKeyDown("k", [this](rt::KeyEvent& e) { log.push_back("key " + std::string(rt::keyName(e.key))); });
        stage->onMicBlock([this](const std::vector<float>& s) { log.push_back("mic " + std::to_string(s.size())); });
    }
};

TEST(Events, WaitInOneQueueAndAreHandledInOrderBetweenTicks) {
    Lifecycle run;
    run.services.events.push(event(Type::Deactivate));
    run.services.events.push(key(rt::Key::A));
    run.services.microphone.start();
    // The block is fed between the pushes of the key and of Activate, and "mic 3" is expected
    // between their two log lines. Microphone blocks therefore share the one queue with platform
    // events instead of arriving by a path of their own.
    run.services.microphone.feed(3);
    run.services.events.push(event(Type::Activate));
    // Nothing in Lifecycle logs this type, so it adds no line below, but it must still be taken
    // off the queue for the final empty() check to hold.
    run.services.events.push(event(Type::MicPermission));
    run.stage->tick();
    run.stage->tick();
    EXPECT_TRUE(run.log.empty()) << "ticks do not handle events";
    run.stage->processEvents();
    EXPECT_EQ(run.log, (Log{"deactivate", "key A", "mic 3", "activate"}));
    EXPECT_TRUE(run.services.events.empty());
}

// A frame: its due ticks, then the input waiting, then what the devices
// queued when pumped, each part seeing the stage the one before left.
TEST(Events, AFrameRunsItsTicksThenTheInputThenWhatTheDevicesQueued) {
    Lifecycle run;
    // Each callback but the pump logs the tick count it sees, which places it in time: with three
    // ticks due, the first frame asks at tick 0 and collects input at tick 3.
    struct Host final : rt::FrameHost {
        Lifecycle& run;
        explicit Host(Lifecycle& r) : run(r) {}
        std::uint64_t ticksDue() override {
            run.log.push_back("due at tick " + std::to_string(run.stage->tickCount()));
            return 3;
        }
        void collectInput() override {
            run.log.push_back("input at tick " + std::to_string(run.stage->tickCount()));
            // Pushed during the frame, this lands behind key A, which was queued before it. Both
            // are handled before the pump, so the log reads "key A", "deactivate", "pump".
            run.services.events.push(event(Type::Deactivate));
        }
        void pumpDevices() override {
            run.log.push_back("pump");
            // The block is queued during the pump and handled within the same frame, as "mic 2"
            // after "pump" and the empty queue show.
            run.services.microphone.feed(2);
        }
    } host(run);
    run.services.microphone.start();
    run.services.events.push(key(rt::Key::A));  // arrived before the frame
    rt::FrameReport report = rt::runFrame(*run.stage, host);
    EXPECT_EQ(report.ticksRun, 3u);
    EXPECT_EQ(run.log, (Log{"due at tick 0", "input at tick 3", "key A", "deactivate", "pump", "mic 2"}));
    EXPECT_TRUE(run.services.events.empty());

    // An exit ends the frame where it stands: nothing after it runs.
    run.log.clear();
    // Registered under a new key after "k", so the logging handler runs first and "key B" is
    // recorded before the stage exits.
    run.stage->onKeyDown("exit", [&](rt::KeyEvent&) { run.stage->exit(0); });
    run.services.events.push(key(rt::Key::B));
    run.services.events.push(event(Type::Activate));
    // The ticks and the input collection still happen, taking the count from 3 to 6. The exit then
    // comes while key B is handled, so neither the Activate behind it nor the Deactivate from
    // collectInput() is delivered, and "pump" is missing from the log.
    rt::runFrame(*run.stage, host);
    EXPECT_EQ(run.log, (Log{"due at tick 3", "input at tick 6", "key B"}));
    // The host would still answer three due ticks here, so the zero comes from the stage having
    // exited.
    EXPECT_EQ(rt::runFrame(*run.stage, host).ticksRun, 0u) << "no tick after the exit";
}

// A second registration under a key already in use is ignored and the first handler stays: "second
// activate" and "second key" are never logged. A handler under a new key is added and runs after
// the earlier ones, hence "activate" and then "b".
TEST(Events, LifecycleAndKeyHandlersAreKnownByKey) {
    Lifecycle run;
    run.stage->onActivate("a", [&] { run.log.push_back("second activate"); });
    run.stage->onKeyDown("k", [&](rt::KeyEvent&) { run.log.push_back("second key"); });
    run.stage->onActivate("b", [&] { run.log.push_back("b"); });
    run.services.events.push(event(Type::Activate));
    run.services.events.push(key(rt::Key::Back));
    run.stage->processEvents();
    EXPECT_EQ(run.log, (Log{"activate", "b", "key back"}));
}

// Only the presses whose handler called preventDefault() count: Back, X, Back gives 2.
TEST(Events, CancelledKeysAreCounted) {
    Lifecycle run;
    run.stage->onKeyDown("back", [](rt::KeyEvent& e) {
        if (e.key == rt::Key::Back) e.preventDefault();
    });
    run.services.events.push(key(rt::Key::Back));
    run.services.events.push(key(rt::Key::X));
    run.services.events.push(key(rt::Key::Back));
    run.stage->processEvents();
    EXPECT_EQ(run.stage->cancelledKeys(), 2u);
}

TEST(Events, ExitEndsTheRunThroughThePlatform) {
    Lifecycle run;
    run.stage->onActivate("exit", [&] { run.stage->exit(0); });
    run.services.events.push(event(Type::Activate));
    run.services.events.push(event(Type::Deactivate));
    run.stage->processEvents();
    EXPECT_TRUE(run.stage->exited());
    EXPECT_EQ(run.stage->exitCode(), 0);
    EXPECT_TRUE(run.services.platform.exited);
    EXPECT_EQ(run.services.platform.exitCode, 0);
    EXPECT_EQ(run.log, (Log{"activate"})) << "the event after exit is not delivered";
    // Read after the exit and compared after one more tick. The main clip has four frames, so a
    // tick that still ran could show up as a changed frame.
    int frame = run.root().currentFrame();
    run.ticks(1);
    EXPECT_EQ(run.root().currentFrame(), frame) << "no tick after exit";
}

TEST(Events, SoundCompleteGoesToThatChannelsHandler) {
    Lifecycle run;
    // The generator adds no samples, so the channel has nothing to play and ends at a pull.
    rt::ChannelId one = run.services.audio.startGenerated([](std::vector<float>&) {});
    rt::ChannelId two = run.services.audio.startGenerated([](std::vector<float>&) {});
    run.stage->onSoundComplete(one, [&] { run.log.push_back("one done"); });
    run.stage->onSoundComplete(two, [&] { run.log.push_back("two done"); });
    // Channel two still runs dry below, but its handler is gone, so only "one done" is logged.
    // This also shows that clearing one channel leaves the other's handler alone.
    run.stage->clearSoundComplete(two);
    EXPECT_TRUE(run.services.audio.pull().empty());  // two runs dry (newest)
    EXPECT_TRUE(run.services.audio.pull().empty());  // then one
    run.stage->processEvents();
    EXPECT_EQ(run.log, (Log{"one done"}));
}

// main (one frame) holds mysound: six frames, its sound laid on frames 2..4.
struct Sounding : Scene {
    Sounding() {
        lib.clip("main", 1);
        rt::ClipDef& track = lib.clip("track", 6);
        // The 2 is the first frame and the 3 a number of frames, so the last sounding frame is 2 +
        // 3 - 1 = 4.
        track.sound = rt::SoundDef{"/pkg/sounds/track.ogg", 2, 3};
        lib.place("main", "mysound", "track", 1, 1);
        start();
        // One handler serves the whole test by calling whatever step holds at that moment. The
        // check lets an Activate pass while step is empty, since calling an empty std::function
        // throws.
        stage->onActivate("step", [this] {
            if (step) step(*this);
        });
    }
    std::function<void(Sounding&)> step;  // what the next Activate event does
    // "-" when silent, else the offset and "+" when it goes on without a seek.
    std::string heard() const {
        // Just the first entry is reported, so the size check catches a second sound that the
        // string would hide. It is an EXPECT because a gtest ASSERT cannot be used in a function
        // that returns a value.
        const auto& list = services.audio.audible;
        if (list.empty()) return "-";
        EXPECT_EQ(list.size(), 1u);
        return std::to_string(list[0].frameOffset) + (list[0].continued ? "+" : "");
    }
    rt::Clip& track() { return *clip("mysound"); }
};

TEST(FrameSounds, HeardWhilePlayingWithinTheSoundsSpan) {
    Sounding run;
    EXPECT_EQ(run.heard(), "-");
    // The track starts on silent frame 1. Ticks 1 to 3 reach frames 2 to 4, giving offsets 0, 1
    // and 2; ticks 4 to 6 pass frames 5, 6 and 1 in silence; tick 7 is back on frame 2, a new
    // start and so without "+".
    const char* perTick[] = {"0", "1+", "2+", "-", "-", "-", "0"};
    int tick = 0;
    for (const char* expected : perTick) {
        SCOPED_TRACE(++tick);
        run.ticks(1);
        EXPECT_EQ(run.heard(), expected);
    }
    EXPECT_EQ(run.services.audio.audible[0].clipId, run.track().id());
    // This compares addresses: the output is given the sound inside the clip's own definition, not
    // a copy.
    EXPECT_EQ(run.services.audio.audible[0].sound, &*run.track().def().sound);
}

TEST(FrameSounds, StopSilencesHiddenStillSoundsEventsKeepItGoing) {
    struct Step {
        const char* what;
        std::function<void(Sounding&)> act;
        const char* heard;
    };
    // Wraps an action so that it runs inside an Activate handler, with no tick. The playhead moves
    // only if the action moves it, and the offset stays the same otherwise. The action is captured
    // by value because the returned function outlives this call.
    auto onEvent = [](std::function<void(Sounding&)> f) {
        return [f](Sounding& r) {
            r.step = f;
            r.services.events.push(event(Type::Activate));
            r.stage->processEvents();
        };
    };
    const Step steps[] = {
        {"tick onto the sound", [](Sounding& r) { r.ticks(1); }, "0"},
        {"an event that changes nothing: no seek", onEvent([](Sounding&) {}), "0+"},
        {"stopped by a handler", onEvent([](Sounding& r) { r.track().stop(); }), "-"},
        {"played again: starts where it stands", onEvent([](Sounding& r) { r.track().play(); }), "0"},
        {"hidden, it still sounds", [](Sounding& r) { r.track().setVisible(false); r.ticks(1); }, "1+"},
        {"a jump seeks", onEvent([](Sounding& r) { r.track().gotoAndPlay(2); }), "0"},
        {"a direct pointer call hands over too", [](Sounding& r) { r.stage->pointerMove(1, 1); }, "0+"},
    };
    // One scene runs through all the steps, so each expectation depends on the steps before it and
    // their order matters. For example, "1+" for the hidden clip needs the play() before it, which
    // left the sound at offset 0.
    Sounding run;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act(run);
        EXPECT_EQ(run.heard(), s.heard);
    }
}

// A handler that plays a sound and then exits, in one step: nothing starts.
TEST(FrameSounds, NothingIsHeardOnceTheStageHasExited) {
    Sounding run;
    run.ticks(1);
    // The sound must be playing first, or the silence at the end would prove nothing.
    ASSERT_EQ(run.heard(), "0");
    run.step = [](Sounding& r) {
        r.track().gotoAndPlay(3);
        r.stage->exit(0);
    };
    run.services.events.push(event(Type::Activate));
    run.stage->processEvents();
    EXPECT_EQ(run.heard(), "-");
}

TEST(FrameSounds, RemovedClipIsSilent) {
    Scene run;
    run.lib.clip("main", 2);
    // Main would otherwise move on to frame 2 by itself at the tick, before the sound has been
    // seen to play.
    run.lib.action("main", 1, "stop");
    rt::ClipDef& track = run.lib.clip("track", 4);
    // The span covers all four frames of the track, so the silence at the end cannot come from its
    // playhead leaving the sound; it comes from main having moved to frame 2.
    track.sound = rt::SoundDef{"/pkg/a.ogg", 1, 4};
    run.lib.place("main", "mysound", "track", 1, 1);
    run.start();
    run.ticks(1);
    ASSERT_EQ(run.services.audio.audible.size(), 1u);
    run.root().gotoAndStop(2);
    run.ticks(1);
    EXPECT_TRUE(run.services.audio.audible.empty());
}

}  // namespace
