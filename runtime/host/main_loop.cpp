/*
 * Runs a stage in a window until it exits, the window closes or a tick limit is reached. Each turn
 * of run() hands a Host to runFrame(), which calls back for due ticks, window events and device
 * pumping; then the changed part of the picture is drawn and sleep() waits in the window. The
 * state the turns share sits in one Loop: handle() sets the redraw and closed flags, draw() clears
 * the first, and over() reads the second.
 */
#include "runtime/host/main_loop.h"

#include <algorithm>
#include <cmath>

#include "runtime/host/device_services.h"
#include "runtime/host/frame_clock.h"
#include "runtime/host/input_router.h"
#include "runtime/host/scene_changes.h"
#include "runtime/host/steady_clock.h"
#include "runtime/frame.h"
#include "runtime/renderer.h"
#include "runtime/stage.h"
#include "runtime/window.h"

namespace rt::host {

namespace {

struct Loop {
    Stage& stage;
    DeviceServices& services;
    Window& window;
    Renderer& renderer;
    // Must stay below renderer: members are initialised in the order of their declaration, and the
    // router's initialiser uses that reference.
    InputRouter router;
    FrameClock clock;
    LoopOptions options;
    std::function<double()> now;
    bool redraw = true;
    bool closed = false;
    std::vector<SceneLeaf> drawn;  // what the window shows

    Loop(Stage& s, DeviceServices& d, Window& w, Renderer& r, const LoopOptions& o)
        : stage(s),
          services(d),
          window(w),
          renderer(r),
          router(s, d.events, &renderer),
          clock(s.library().frameRate),
          options(o),
          now(o.clock ? o.clock : steadySeconds) {
        // The router starts out assuming a window of the stage's size, so the real one has to
        // reach it before any pointer position does.
        int width, height;
        window.size(width, height);
        router.setWindowSize(width, height);
    }

    void handle(const WindowEvent& e) {
        using Type = WindowEvent::Type;
        switch (e.type) {
        case Type::Closed:
            closed = true;
            break;
        case Type::Resized:
            router.setWindowSize(e.width, e.height);
            redraw = true;
            break;
        case Type::Exposed:
            redraw = true;
            break;
        case Type::Foreground:
            router.foreground(true);
            redraw = true;
            break;
        case Type::Background:
            router.foreground(false);
            break;
        case Type::PointerMove:
            router.pointerMove(e.x, e.y);
            break;
        case Type::PointerDown:
            router.pointerDown(e.x, e.y);
            break;
        case Type::PointerUp:
            router.pointerUp(e.x, e.y);
            break;
        case Type::KeyDown:
            router.keyDown(e.key, e.keyName);
            if (e.edit && router.wantsText()) router.edit(*e.edit, e.selection, &window.clipboard());
            break;
        case Type::Text:
            router.text(e.text);
            break;
        case Type::OutputAdded:
            services.audio.deviceAdded();
            break;
        case Type::OutputRemoved:
            services.audio.deviceRemoved(e.device);
            break;
        case Type::CaptureAdded:
            services.microphone.deviceAdded();
            break;
        case Type::CaptureRemoved:
            services.microphone.deviceRemoved(e.device);
            break;
        }
    }

    bool over() const {
        // A limit of 0 is already met at tick 0, so run() then returns without a frame.
        return closed || stage.exited() || (options.quitAfterTicks && stage.tickCount() >= *options.quitAfterTicks);
    }

    // --- the frame's platform side (runtime/frame.h) ---------------------------
    struct Host final : FrameHost {
        Loop& loop;
        double now = 0;
        explicit Host(Loop& l) : loop(l) {}
        std::uint64_t ticksDue() override {
            // pumpDevices() reuses this reading, so ticksDue() has to come before it in a frame;
            // both then work from one moment.
            now = loop.now();
            loop.clock.setSpeed(loop.stage.speed());
            auto due = static_cast<std::uint64_t>(loop.clock.advance(now, loop.services.audio.clockSeconds(now)));
            if (loop.options.quitAfterTicks) {
                std::uint64_t done = loop.stage.tickCount();
                // Compared before subtracting because the counts are unsigned. With a limit of 50
                // and 48 ticks done, 4 due ticks are cut to 2.
                std::uint64_t left = *loop.options.quitAfterTicks > done ? *loop.options.quitAfterTicks - done : 0;
                due = std::min(due, left);
            }
            return due;
        }
        void collectInput() override {
            WindowEvent e;
            while (!loop.over() && loop.window.poll(e)) loop.handle(e);
        }
        void pumpDevices() override {
            loop.services.audio.pump(now);
            loop.services.microphone.pump();
        }
        bool ended() const override { return loop.closed; }
    };

    // The whole stage when the window needs it; otherwise only the region
    // that changed since the last drawing, and nothing when nothing did.
    void draw() {
        std::vector<SceneLeaf> leaves = sceneLeaves(stage);
        const Library& library = stage.library();
        Rect whole{0, 0, library.stageWidth, library.stageHeight};
        if (redraw) {
            window.present(renderer, stage);
        } else {
            Rect region = changedRegion(drawn, leaves, whole);
            if (!region.empty()) window.presentRegion(renderer, stage, region);
        }
        // This becomes the base for the next comparison; without it the next drawing would find
        // the same change again and paint it once more.
        drawn = std::move(leaves);
        redraw = false;
    }

    // Until the next tick on which something can change, the next refill of
    // the sound output, or an event.
    void sleep() {
        std::uint64_t quiet = quietTicks(stage, redraw || services.microphone.capturing());
        if (options.quitAfterTicks && *options.quitAfterTicks > stage.tickCount())
            quiet = std::min(quiet, *options.quitAfterTicks - stage.tickCount());
        // Read after the drawing, so time spent there shortens the wait.
        double at = now();
        double wait = clock.secondsToTick(at, quiet);
        // The sooner of the two wins: a tick 0.30 seconds away and a refill in 0.12 give a wait of
        // 0.12, while the clock is still told of the whole quiet stretch.
        if (std::optional<double> refill = services.audio.secondsUntilRefill()) wait = std::min(wait, *refill);
        clock.sleepThrough(quiet);
        window.wait(wait);
    }

    int run() {
        Host host(*this);
        while (!over()) {
            FrameReport frame = runFrame(stage, host);
            // Leaving here skips the drawing and also the wait, which could otherwise hold up the
            // exit for a long quiet stretch.
            if (over()) break;

            double x, y, w, h;
            bool typing = router.focusedBox(x, y, w, h);
            window.setTextInput(typing, int(x), int(y), int(std::ceil(w)), int(std::ceil(h)));
            if (frame.changed || redraw) draw();
            sleep();
        }
        // A stage that exited gives its own code even if the window was closed as well.
        return stage.exited() ? stage.exitCode() : 0;
    }
};

}  // namespace

int runMainLoop(Stage& stage, DeviceServices& services, Window& window, Renderer& renderer,
                const LoopOptions& options) {
    Loop loop(stage, services, window, renderer, options);
    return loop.run();
}

}  // namespace rt::host
