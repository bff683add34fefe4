#pragma once
// The browser's microphone leaves: getUserMedia's permission and its
// capture (their JavaScript is web_capture.js, beside this file). The
// permission's answer is the stream itself: granted, the page holds a live
// audio track; the capture plays that track through the page's audio
// context into blocks of mono samples at the context's rate, which it states
// (the host resamples to the rate asked, host/device_microphone.h).
//
// Whether there is a microphone at all the browser says by listing its
// capture devices, by kind, before any permission (and again when they
// change); a refusal because none was found counts the same.
//
// The learner done with the microphone (the recorder closing), the broker's
// release() stops the stream's tracks, so the browser's recording light goes
// off; the next use asks again.

#include <cstdint>
#include <functional>
#include <vector>

#include "runtime/capture_device.h"
#include "runtime/permission_broker.h"

namespace rt::web {

class WebPermission final : public PermissionBroker {
public:
    ~WebPermission() override;
    MicPermission status() const override;
    // getUserMedia: the browser's prompt, or its remembered answer. Answered
    // on the page's thread, from the browser's promise.
    void request(std::function<void(MicPermission)> answer) override;
    void release() override;

    // The page's side: the browser answered.
    void answered(MicPermission permission);

private:
    std::vector<std::function<void(MicPermission)>> waiting_;
};

class WebCapture final : public CaptureDevice {
public:
    ~WebCapture() override;
    bool present() const override;
    // Needs the granted stream (WebPermission); false without it. The rate
    // asked is not the browser's to choose: deliveredRate() says its own.
    bool open(int samplesPerSecond, Sink sink) override;
    void close() override;
    std::uint32_t id() const override { return open_ ? 1 : 0; }
    int deliveredRate() const override { return open_ ? rate_ : 0; }

    // The page's side: a block the audio context captured.
    void captured(const float* samples, std::size_t count);

private:
    bool open_ = false;
    int rate_ = 0;
    Sink sink_;
};

}  // namespace rt::web
