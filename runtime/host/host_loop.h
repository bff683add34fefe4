#pragma once
// The host's one step: what every platform calls to run the course, with
// one frame order and one sleeping rule.
//
// A step is one frame (runtime/frame.h), whose platform side is:
//
//   - the ticks due by the frame clock: on the wall clock, or on the audio
//     clock while a frame-bound sound plays, so that the playhead and the
//     sound never drift apart;
//   - the event source's events, turned into the stage's input by the
//     InputRouter (handle());
//   - the sound output buffering ahead and feeding the generated sound, and
//     the microphone handing over what it captured.
//
// After the frame, it is drawn only when something visible changed (or the
// screen needs it), and then only the region that changed (scene_changes.h):
// a stage standing still costs no drawing, and neither do clips that move
// frames without showing anything new.
//
// Then the step says how long the platform may sleep: until the next tick on
// which the stage can change by itself (rt::quietTicks), or the sound
// output's next refill (the driver's lead), whichever comes first; sooner if
// an event comes. At rest that is many ticks; they are not lost but run when
// the next step comes, all at once and in order, before the input that woke
// it, so that the input lands on the tick it reached. While capturing from
// the microphone it is one tick.
//
// The desktop waits in its window between steps (runMainLoop); the browser
// sets a timer. Input that a browser honours only inside the learner's own
// gesture (focus for the on-screen keyboard, a web page, full screen,
// starting sound, reading the clipboard) is given to handle() inside the
// browser's event, with Dispatch::Now: the same routing, its handlers run
// at once rather than at the next step.
//
// A package that arrives in pieces (the page): while a sound that a playing
// clip needs has not arrived, the frame clock holds (no tick runs; input is
// still taken), the step says so (HostStep::waiting, for the platform to
// show that the course is loading) and wakes every tick to look again; the
// ticks go on from the same frame once the sound is in.
//
// The run is over when the stage exits, when the window is closed, or after
// a given number of ticks, for scripted checks.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "runtime/event_source.h"
#include "runtime/frame.h"
#include "runtime/host/frame_clock.h"
#include "runtime/host/input_router.h"
#include "runtime/host/scene_changes.h"
#include "runtime/library.h"

namespace rt {
class CaretPlacer;
class EventQueue;
class Microphone;
class Renderer;
class Stage;
class Window;
}  // namespace rt

namespace rt::host {

class DeviceAudio;
class DeviceMicrophone;
struct DeviceServices;

// What a step pumps and routes to: the stage's event queue, the sound
// output and the microphone. `capture` is the host's microphone over a
// capture device, pumped by the step; null where the platform puts what it
// captured on the queue itself (`microphone` then only says whether it
// captures, which keeps the step at one tick).
struct HostDevices {
    EventQueue& events;
    DeviceAudio& audio;
    Microphone& microphone;
    DeviceMicrophone* capture = nullptr;
};

// What shows the frames: a window with its renderer on the desktop
// (WindowScreen), the page's canvas through the draw list in the browser.
class Screen {
public:
    virtual ~Screen() = default;
    // The whole stage.
    virtual void show(Stage& stage) = 0;
    // Only `region` (stage coordinates) over what is shown; the rest stays.
    virtual void showRegion(Stage& stage, const Rect& region) = 0;
};

class WindowScreen final : public Screen {
public:
    WindowScreen(Window& window, Renderer& renderer) : window_(window), renderer_(renderer) {}
    void show(Stage& stage) override;
    void showRegion(Stage& stage, const Rect& region) override;

private:
    Window& window_;
    Renderer& renderer_;
};

struct HostLoopOptions {
    std::optional<std::uint64_t> quitAfterTicks;
};

struct HostStep {
    bool over = false;  // the run has ended: no further step
    // When the next step is due, on the clock the step was given: the
    // platform may sleep until then (or until an event comes).
    double wakeAt = 0;
    std::uint64_t ticksRun = 0;    // by this step
    std::uint64_t quietTicks = 0;  // slept through: the next step runs them at once
    bool waiting = false;          // the ticks hold for a sound that has not arrived
    // How long to sleep from `now` (the step's drawing took some of it).
    double sleepFrom(double now) const { return wakeAt > now ? wakeAt - now : 0; }
};

enum class Dispatch { NextFrame, Now };

class HostLoop {
public:
    // `caretPlacer` (may be null) places the caret where a tap lands.
    HostLoop(Stage& stage, HostDevices devices, EventSource& events, Screen& screen,
             CaretPlacer* caretPlacer = nullptr, HostLoopOptions options = {});
    HostLoop(Stage& stage, DeviceServices& services, EventSource& events, Screen& screen,
             CaretPlacer* caretPlacer = nullptr, HostLoopOptions options = {});

    // One frame at `now`, seconds on the platform's monotonic clock.
    HostStep step(double now);
    // One event from outside, routed as the step routes what it polls.
    void handle(const WindowEvent& event, Dispatch dispatch = Dispatch::NextFrame);

    bool over() const;
    // The stage's exit code once it exited; 0 otherwise.
    int exitCode() const;
    const InputRouter& router() const { return router_; }
    const FrameClock& clock() const { return clock_; }

private:
    class Frame;
    void draw();

    Stage& stage_;
    HostDevices devices_;
    EventSource& events_;
    Screen& screen_;
    InputRouter router_;
    FrameClock clock_;
    HostLoopOptions options_;
    bool redraw_ = true;
    bool closed_ = false;
    std::vector<SceneLeaf> drawn_;  // what the screen shows
};

// The desktop's loop round the step: it waits in the window between steps.
struct LoopOptions {
    std::optional<std::uint64_t> quitAfterTicks;
    // The wall clock in seconds; the system's monotonic one unless a test
    // gives its own (with a window whose wait() moves it).
    std::function<double()> clock;
};

// Draws with `renderer` through the window; returns the stage's exit code
// (0 when the window was closed or the ticks ran out).
int runMainLoop(Stage& stage, DeviceServices& services, Window& window, Renderer& renderer,
                const LoopOptions& options = {});

}  // namespace rt::host
