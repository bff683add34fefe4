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
// window needs it): a stage standing still costs no drawing, and neither do
// clips that move frames without showing anything new. Then the loop sleeps
// until the next tick is due or an event comes.
//
// It ends when the stage exits (its exit code is returned), when the window
// is closed (0), or after a given number of ticks (0), for scripted checks.

#include <cstdint>
#include <optional>

namespace rt {
class Stage;
class Window;
}

namespace rt::device {

struct DeviceServices;

struct LoopOptions {
    std::optional<std::uint64_t> quitAfterTicks;
};

int runMainLoop(Stage& stage, DeviceServices& services, Window& window, const LoopOptions& options = {});

}  // namespace rt::device
