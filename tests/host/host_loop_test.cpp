// The host's step, and the desktop's loop round it on a headless window
// whose clock only its waits move: it sleeps through ticks where nothing can change, and runs them all
// when it wakes, so that the run is the one a tick-by-tick loop gives.

#include "runtime/host/host_loop.h"

#include <gtest/gtest.h>

#include "runtime/host/device_services.h"
#include "runtime/headless/headless_backends.h"
#include "runtime/headless/headless_services.h"
#include "runtime/stage.h"
#include "tests/runtime/fixture.h"

namespace {

// A loop of 120 frames with an action on frame 100, under a one-frame root:
// at rest between its actions. Key presses are recorded with their tick.
struct Quiet {
    fixture::LibraryBuilder lib;
    rt::ActionRegistry actions;
    std::vector<std::string> seen;
    Quiet() {
        lib.clip("main", 1);
        lib.clip("loop", 120);
        lib.place("main", "loop", "loop", 1, 1);
        lib.action("loop", 100, "mark");
        rt::bindStandardActions(actions);
    }
    std::unique_ptr<rt::Stage> start(rt::Services services) {
        auto stage = std::make_unique<rt::Stage>(lib.library, actions, services);
        rt::Stage* s = stage.get();
        actions.bind("mark", [this, s](rt::Clip&, const rt::FrameAction&) {
            seen.push_back("mark at " + std::to_string(s->tickCount()));
        });
        stage->start();
        stage->onKeyDown("k", [this, s](rt::KeyEvent& key) {
            seen.push_back(std::string(rt::keyName(key.key)) + " at " + std::to_string(s->tickCount()));
        });
        return stage;
    }
};

rt::host::DeviceBackends headlessBackends() {
    rt::host::DeviceBackends b;
    b.keepAwake = std::make_unique<rt::HeadlessKeepAwake>();
    b.sound = std::make_unique<rt::HeadlessSoundDriver>();  // never opened: the run goes on silent
    b.capture = std::make_unique<rt::HeadlessCapture>();
    b.permission = std::make_unique<rt::GrantedPermission>();
    b.web = std::make_unique<rt::HeadlessWebOpener>();
    b.diagnostics = std::make_unique<rt::HeadlessDiagnostics>();
    b.soundFiles = rt::HeadlessSoundFiles().opener();
    b.stretch = rt::HeadlessTimeStretch::maker();
    b.log = std::make_unique<rt::HeadlessLog>();
    return b;
}

rt::WindowEvent keyDown(const char* name) {
    rt::WindowEvent e;
    e.type = rt::WindowEvent::Type::KeyDown;
    e.key = rt::keyFromName(name);
    return e;
}

TEST(MainLoop, SleepsAtRestAndCatchesUpExactlyWithInputOnTheTickItReached) {
    // The reference: one tick a frame, each key delivered after the tick
    // that falls due at or before its arrival (at 60 a second, the key at
    // 318.5 / 60 s comes after tick 318).
    std::vector<std::string> expected;
    {
        Quiet scene;
        rt::HeadlessServices headless;
        auto stage = scene.start(headless.services());
        rt::PlatformEvent key;
        key.type = rt::PlatformEvent::Type::KeyDown;
        for (std::uint64_t t = 1; t <= 600; ++t) {
            rt::runFrame(*stage);
            for (auto [tick, name] : {std::pair{318, "A"}, std::pair{450, "B"}, std::pair{450, "C"}}) {
                if (t != static_cast<std::uint64_t>(tick)) continue;
                key.key = rt::keyFromName(name);
                headless.events.push(key);
                stage->processEvents();
            }
        }
        expected = scene.seen;
    }
    ASSERT_EQ(expected.size(), 8u) << "five marks (ticks 99, 219, ... 579) and three keys";

    Quiet scene;
    rt::host::DeviceServices device(headlessBackends());
    auto stage = scene.start(device.services());
    rt::HeadlessWindow window(1280, 720);
    rt::HeadlessRenderer renderer;
    window.pushAt(318.5 / 60, keyDown("A"));
    window.pushAt(450.2 / 60, keyDown("B"));
    window.pushAt(450.7 / 60, keyDown("C"));
    rt::host::LoopOptions options;
    options.quitAfterTicks = 600;
    options.clock = [&] { return window.now; };
    EXPECT_EQ(rt::host::runMainLoop(*stage, device, window, renderer, options), 0);
    EXPECT_EQ(stage->tickCount(), 600u);
    EXPECT_EQ(scene.seen, expected);
    // Awake for the actions, the keys and the sound output's silent pace,
    // not for each of 600 ticks.
    EXPECT_LT(window.waits, 150) << "it slept through the quiet ticks";
    EXPECT_GE(window.now, 600.0 / 60 - 1e-6) << "and no tick ran early";
}

// A browser hands over what it honours only inside the learner's gesture
// through the same entry point the step uses, and the handlers run then.
TEST(HostLoop, AnEventHandledNowRunsItsHandlersAtOnceAndTheStepSaysWhenToWake) {
    Quiet scene;
    rt::host::DeviceServices device(headlessBackends());
    auto stage = scene.start(device.services());
    rt::HeadlessWindow window(640, 360);
    rt::HeadlessRenderer renderer;
    rt::host::WindowScreen screen(window, renderer);
    rt::host::HostLoop loop(*stage, device, window, screen, &renderer);
    rt::host::HostStep first = loop.step(0);
    EXPECT_FALSE(first.over);
    EXPECT_EQ(window.presented, 1) << "the first step draws";
    EXPECT_NEAR(first.wakeAt, 99.0 / 60, 1e-9) << "asleep until the tick of the next action";

    loop.handle(keyDown("A"), rt::host::Dispatch::Now);
    EXPECT_EQ(scene.seen, std::vector<std::string>{"A at 0"}) << "before any further step";
    loop.handle(keyDown("B"));
    EXPECT_EQ(scene.seen.size(), 1u) << "the next frame's input, by default";
    loop.step(1.0 / 60);
    EXPECT_EQ(scene.seen.back(), "B at 1");

    rt::WindowEvent closed;
    closed.type = rt::WindowEvent::Type::Closed;
    loop.handle(closed);
    EXPECT_TRUE(loop.step(2.0 / 60).over);
    EXPECT_EQ(loop.exitCode(), 0);
}

// A package arriving in pieces: a narration clip enters, on frame 50, the
// frame its sound starts on before the file is in. The clock holds there
// (input is still taken), and once the file arrives the sound starts from
// that very frame's point and the ticks go on from it.
TEST(HostLoop, TheTicksHoldWhileAPlayingClipsSoundHasNotArrived) {
    fixture::LibraryBuilder lib;
    lib.clip("main", 1);
    lib.clip("track", 600).sound = rt::SoundDef{"/package/late.wav", 50, 500};
    lib.place("main", "track", "track", 1, 1);
    rt::ActionRegistry actions;
    rt::bindStandardActions(actions);

    rt::host::DeviceBackends backends = headlessBackends();
    rt::HeadlessSoundFiles files;
    files.add("/package/late.wav", 44100, 1, std::vector<float>(44100 * 12, 0.25f));
    backends.soundFiles = files.opener();
    rt::host::DeviceServices device(std::move(backends));
    bool arrived = false;
    device.audio.setArrival([&](const std::string& path) { return arrived || path != "/package/late.wav"; });
    rt::Stage stage(lib.library, actions, device.services());
    stage.start();
    std::vector<std::string> keys;
    stage.onKeyDown("k", [&](rt::KeyEvent&) { keys.push_back(std::to_string(stage.tickCount())); });
    rt::HeadlessWindow window(640, 360);
    rt::HeadlessRenderer renderer;
    rt::host::WindowScreen screen(window, renderer);
    rt::host::HostLoop loop(stage, device, window, screen, &renderer);
    const rt::Clip& track = *stage.root().findClip("track");
    const std::uint64_t trackId = track.id();

    // A frame late by a few ticks: the ticks stop at the one that entered
    // frame 50, not the ones past it.
    double now = 0;
    loop.step(now);
    for (now = 1.0 / 60; now < 47.5 / 60; now += 1.0 / 60) EXPECT_FALSE(loop.step(now).waiting);
    EXPECT_EQ(track.currentFrame(), 48);
    rt::host::HostStep held = loop.step(now += 4.0 / 60);
    EXPECT_TRUE(held.waiting);
    EXPECT_EQ(track.currentFrame(), 50);
    EXPECT_EQ(device.audio.mixer().soundPosition(trackId), -1) << "not started";
    EXPECT_LE(held.wakeAt - now, 1.0 / 60 + 1e-9) << "it looks again within a tick";

    // Three seconds of waiting: nothing ticks, a key is still taken.
    window.push(keyDown("K"));
    for (int i = 0; i < 180; ++i) EXPECT_TRUE(loop.step(now += 1.0 / 60).waiting);
    EXPECT_EQ(track.currentFrame(), 50);
    EXPECT_EQ(keys.size(), 1u);

    arrived = true;
    rt::host::HostStep in = loop.step(now += 1.0 / 60);
    EXPECT_FALSE(in.waiting);
    EXPECT_EQ(track.currentFrame(), 50) << "the held time is not owed";
    EXPECT_EQ(device.audio.mixer().soundPosition(trackId), 0) << "heard from frame 50's point, the sound's start";
    for (int i = 0; i < 10; ++i) loop.step(now += 1.0 / 60);
    EXPECT_EQ(track.currentFrame(), 59) << "and the ticks go on from there, one a frame";
}

}  // namespace
