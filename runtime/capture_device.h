#pragma once
// The capture hardware behind the microphone: mono 32-bit float samples at
// a given rate, handed over on a thread of the device's own. The gain, the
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
};

}  // namespace rt
