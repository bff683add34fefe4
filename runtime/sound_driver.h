#pragma once
// The sound output device: it plays stereo 32-bit float frames and asks for
// them, a buffer at a time, on a thread of its own. What is played (the
// mixer, the volume, the audio clock) is portable and sits above it
// (device/device_audio.h).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

#include "runtime/result.h"

namespace rt {

class SoundDriver {
public:
    // Fills `frames` interleaved stereo frames; called on the driver's thread.
    using Fill = std::function<void(float* interleaved, std::size_t frames)>;
    virtual ~SoundDriver() = default;

    // Opens the default output at `rate` frames a second and starts asking
    // `fill`. An error, saying why, when there is no output to open.
    virtual Result<void> open(int rate, Fill fill) = 0;
    // Stops: once it returns, `fill` is not called again. Closing a closed
    // driver does nothing.
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // The open device's id, as a notice of its removal names it; 0 closed.
    virtual std::uint32_t id() const = 0;

    // A driver that the main thread feeds (the browser's: the wasm has no
    // audio thread of its own to run on) calls `fill` here for what it
    // needs ahead, from DeviceAudio::pump while something plays, and says
    // how long that lasts, which the main loop's sleep keeps to. A driver
    // that asks on its own thread does nothing here.
    virtual void pump() {}
    virtual std::optional<double> secondsUntilRefill() const { return std::nullopt; }
};

}  // namespace rt
