#pragma once
// The main loop of the application on the device, on its one thread. Each
// turn is one frame (runtime/frame.h), whose platform side is:
//
//   - the ticks due by the frame clock: on the wall clock, or on the audio
//     clock while a frame-bound sound plays, so that the playhead and the
//     sound never drift apart;
//   - the window's events, turned into the stage's input by the InputRouter;
//   - the sound output buffering ahead and feeding the generated sound, and
//     the microphone handing over what it captured.
//
// After the frame, it is drawn only when something visible changed (or the
// window needs it), and then only the region that changed (scene_changes.h):
// a stage standing still costs no drawing, and neither do clips that move
// frames without showing anything new.
//
// Then the loop sleeps: until the next tick on which the stage can change by
// itself (Stage::ticksUntilChange), the sound output's next refill, or the
// next event, whichever comes first. At rest that is many ticks; they are
// not lost but run when the loop wakes, all at once and in order, before
// the input that woke it, so that the input lands on the tick it reached.
// While capturing from the microphone it wakes every tick.
//
// It ends when the stage exits (its exit code is returned), when the window
// is closed (0), or after a given number of ticks (0), for scripted checks.

#include <cstdint>
#include <functional>
#include <optional>

namespace rt {
class Renderer;
class Stage;
class Window;
}

namespace rt::host {

struct DeviceServices;

struct LoopOptions {
    std::optional<std::uint64_t> quitAfterTicks;
    // The wall clock in seconds; the system's monotonic one unless a test
    // gives its own (with a window whose wait() moves it).
    std::function<double()> clock;
};

// Draws with `renderer` through the window.
int runMainLoop(Stage& stage, DeviceServices& services, Window& window, Renderer& renderer,
                const LoopOptions& options = {});

}  // namespace rt::host
