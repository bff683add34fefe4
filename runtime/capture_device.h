#pragma once
// The capture hardware behind the microphone: mono 32-bit float samples at
// a given rate (or its own, which it states), handed over on a thread of the
// device's own. The gain, the
// buffering and the permission sit above it (device/device_microphone.h).

#include <cstddef>
#include <cstdint>
#include <functional>

namespace rt {

class CaptureDevice {
public:
    using Sink = std::function<void(const float* samples, std::size_t count)>;
    virtual ~CaptureDevice() = default;
    // Whether the system has a microphone at all.
    virtual bool present() const = 0;
    // Starts calling `sink` (on any thread) with what it captures; false
    // when it cannot open.
    virtual bool open(int samplesPerSecond, Sink sink) = 0;
    // Once it returns, `sink` is not called again.
    virtual void close() = 0;
    // The device's id as its removal notice names it; 0 when closed.
    virtual std::uint32_t id() const = 0;
    // The rate it delivers at while open, where that is not the one asked
    // for (a browser's capture runs at its audio context's rate): the host
    // resamples to the rate asked. 0: at the rate asked.
    virtual int deliveredRate() const { return 0; }
};

}  // namespace rt
