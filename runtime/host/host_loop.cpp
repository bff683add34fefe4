/*
 * Runs a stage one frame at a time for a platform that does its own sleeping. A step wraps the
 * platform's side in a short-lived Frame, lets runFrame() call back through it for ticks, input
 * and device pumping, then draws what changed and works out when to wake. Polled events and events
 * handed in from outside meet in handle(), which passes input to the router and device changes to
 * the audio and microphone. Redraw requests and the closing of the window are kept as flags that
 * the rest of the step reads.
 */
#include "runtime/host/host_loop.h"

#include <algorithm>
#include <cmath>

#include "runtime/host/device_services.h"
#include "runtime/host/steady_clock.h"
#include "runtime/renderer.h"
#include "runtime/stage.h"
#include "runtime/window.h"

namespace rt::host {

void WindowScreen::show(Stage& stage) { window_.present(renderer_, stage); }

void WindowScreen::showRegion(Stage& stage, const Rect& region) { window_.presentRegion(renderer_, stage, region); }

// The same microphone object fills both roles here, so the step asks it whether it captures and
// also pumps it.
HostLoop::HostLoop(Stage& stage, DeviceServices& services, EventSource& events, Screen& screen,
                   CaretPlacer* caretPlacer, HostLoopOptions options)
    : HostLoop(stage, HostDevices{services.events, services.audio, services.microphone, &services.microphone}, events,
               screen, caretPlacer, options) {}

HostLoop::HostLoop(Stage& stage, HostDevices devices, EventSource& events, Screen& screen, CaretPlacer* caretPlacer,
                   HostLoopOptions options)
    : stage_(stage),
      devices_(devices),
      events_(events),
      screen_(screen),
      router_(stage, devices.events, caretPlacer),
      clock_(stage.library().frameRate),
      options_(options) {
    int width, height;
    events_.size(width, height);
    router_.setWindowSize(width, height);
}

void HostLoop::handle(const WindowEvent& e, Dispatch dispatch) {
    using Type = WindowEvent::Type;
    switch (e.type) {
    case Type::Closed:
        closed_ = true;
        break;
    case Type::Resized:
        router_.setWindowSize(e.width, e.height);
        redraw_ = true;
        break;
    case Type::Exposed:
        redraw_ = true;
        break;
    case Type::Foreground:
        router_.foreground(true);
        redraw_ = true;
        break;
    case Type::Background:
        router_.foreground(false);
        break;
    case Type::PointerMove:
        router_.pointerMove(e.x, e.y);
        break;
    case Type::PointerDown:
        router_.pointerDown(e.x, e.y);
        break;
    case Type::PointerUp:
        router_.pointerUp(e.x, e.y);
        break;
    case Type::KeyDown:
        router_.keyDown(e.key);
        // keyDown() only queues the key; edit() drains the queue before it changes the text, so
        // the key's handlers run first and may move the focus, which edit() then looks up again.
        if (e.edit && router_.wantsText()) router_.edit(*e.edit, e.selection, &events_.clipboard());
        break;
    case Type::Text:
        router_.text(e.text);
        break;
    case Type::OutputAdded:
        devices_.audio.deviceAdded();
        break;
    case Type::OutputRemoved:
        devices_.audio.deviceRemoved(e.device);
        break;
    case Type::CaptureAdded:
        if (devices_.capture) devices_.capture->deviceAdded();
        break;
    case Type::CaptureRemoved:
        if (devices_.capture) devices_.capture->deviceRemoved(e.device);
        break;
    }
    // Without Dispatch::Now, queued input stays queued until something else drains it. A run that
    // is over processes nothing more.
    if (dispatch == Dispatch::Now && !over()) stage_.processEvents();
}

bool HostLoop::over() const {
    // A limit of 0 ends the run before its first frame, since the tick count is already at it.
    return closed_ || stage_.exited() || (options_.quitAfterTicks && stage_.tickCount() >= *options_.quitAfterTicks);
}

int HostLoop::exitCode() const { return stage_.exited() ? stage_.exitCode() : 0; }

// --- the frame's platform side (runtime/frame.h) -------------------------------
class HostLoop::Frame final : public FrameHost {
public:
    Frame(HostLoop& loop, double now) : loop_(loop), now_(now) {}
    std::uint64_t ticksDue() override {
        if (waiting()) {
            loop_.clock_.hold();
            return 0;
        }
        loop_.clock_.setSpeed(loop_.stage_.speed());
        // A negative count is raised to 0 before the cast, which would otherwise turn it into a
        // huge unsigned number.
        auto due = static_cast<std::uint64_t>(
            std::max(0, loop_.clock_.advance(now_, loop_.devices_.audio.clockSeconds(now_))));
        // A late frame must not run past the limit: with a limit of 100, 97 ticks done and 5 due,
        // only 3 are handed out.
        if (loop_.options_.quitAfterTicks) {
            std::uint64_t done = loop_.stage_.tickCount();
            std::uint64_t left = *loop_.options_.quitAfterTicks > done ? *loop_.options_.quitAfterTicks - done : 0;
            due = std::min(due, left);
        }
        return due;
    }
    void collectInput() override {
        WindowEvent e;
        while (!loop_.over() && loop_.events_.poll(e)) loop_.handle(e);
    }
    void pumpDevices() override {
        loop_.devices_.audio.pump(now_);
        if (loop_.devices_.capture) loop_.devices_.capture->pump();
    }
    bool ended() const override { return loop_.closed_; }
    bool waiting() const override { return loop_.devices_.audio.waitingForSound(); }

private:
    HostLoop& loop_;
    double now_;
};

// The whole stage when the screen needs it; otherwise only the region that
// changed since the last drawing, and nothing when nothing did.
void HostLoop::draw() {
    std::vector<SceneLeaf> leaves = sceneLeaves(stage_);
    const Library& library = stage_.library();
    Rect whole{0, 0, library.stageWidth, library.stageHeight};
    if (redraw_) {
        screen_.show(stage_);
    } else {
        Rect region = changedRegion(drawn_, leaves, whole);
        if (!region.empty()) screen_.showRegion(stage_, region);
    }
    // Kept after a whole drawing as well as a partial one, since the next changedRegion() compares
    // against what the screen shows now.
    drawn_ = std::move(leaves);
    redraw_ = false;
}

HostStep HostLoop::step(double now) {
    if (over()) return HostStep{true};
    Frame frame(*this, now);
    FrameReport report = runFrame(stage_, frame);
    // The frame itself may have ended the run, through a closing event, an exit or the last
    // allowed tick; then nothing is drawn.
    if (over()) return HostStep{true};

    double x, y, w, h;
    bool typing = router_.focusedBox(x, y, w, h);
    events_.setTextInput(typing, int(x), int(y), int(std::ceil(w)), int(std::ceil(h)));
    if (report.changed || redraw_) draw();

    // Until the next tick on which something can change, or the next refill
    // of the sound output.
    const bool waiting = devices_.audio.waitingForSound();
    std::uint64_t quiet = quietTicks(stage_, waiting || redraw_ || devices_.microphone.capturing());
    // The sleep stops at the tick limit: with a limit of 100 at tick 97, a quiet stretch of 10
    // becomes 3. The comparison keeps the unsigned subtraction from wrapping.
    if (options_.quitAfterTicks && *options_.quitAfterTicks > stage_.tickCount())
        quiet = std::min(quiet, *options_.quitAfterTicks - stage_.tickCount());
    double sleep = clock_.secondsToTick(now, quiet);
    if (std::optional<double> refill = devices_.audio.secondsUntilRefill()) sleep = std::min(sleep, *refill);
    clock_.sleepThrough(quiet);
    return {false, now + std::max(0.0, sleep), report.ticksRun, quiet, waiting};
}

int runMainLoop(Stage& stage, DeviceServices& services, Window& window, Renderer& renderer,
                const LoopOptions& options) {
    WindowScreen screen(window, renderer);
    HostLoop loop(stage, services, window, screen, &renderer, HostLoopOptions{options.quitAfterTicks});
    std::function<double()> now = options.clock ? options.clock : steadySeconds;
    for (;;) {
        HostStep step = loop.step(now());
        if (step.over) break;
        // The clock is read again after the step, so drawing time comes off the wait: a step at
        // 10.00 due again at 10.04 that finishes at 10.03 waits 0.01 seconds.
        window.wait(step.sleepFrom(now()));
    }
    return loop.exitCode();
}

}  // namespace rt::host
