#pragma once
// The main loop of the application on the device, on its one thread:
//
//   1. SDL's events become the stage's input (InputRouter), and the queue is
//      drained (Stage::processEvents).
//   2. The sound output buffers ahead and asks the generated sound's feeder
//      for blocks; the microphone hands over what it captured; the queue is
//      drained again.
//   3. The ticks due by the frame clock run: on the wall clock, or on the
//      audio clock while a frame-bound sound plays, so that the playhead and
//      the sound never drift apart.
//   4. The frame is drawn, only when something visible changed (or the
//      window needs it): a stage standing still costs no drawing, and
//      neither do clips that move frames without showing anything new.
//   5. The loop sleeps until the next tick is due or an event comes.
//
// It ends when the stage exits (its exit code is returned), when the window
// is closed (0), or after a given number of ticks (0), for scripted checks.

#include <cstdint>
#include <optional>

namespace rt {
class Stage;
}

namespace rt::device {

struct DeviceServices;
class DeviceWindow;

struct LoopOptions {
    std::optional<std::uint64_t> quitAfterTicks;
};

int runMainLoop(Stage& stage, DeviceServices& services, DeviceWindow& window, const LoopOptions& options = {});

}  // namespace rt::device
