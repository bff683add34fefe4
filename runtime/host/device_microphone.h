#pragma once
// The default microphone on the device.
//
// The capture hardware calls back on a thread of its own; what it captures
// waits in a locked buffer, with the gain applied, until the main loop
// (pump()) hands it to the application as one MicBlock event. A device that
// goes away mid-take loses nothing of what had arrived: the take simply
// gets no more. Without a microphone, or without permission, capture runs
// and delivers nothing, so takes are empty.
//
// The permission sits behind a broker (permission_broker.h): on a desktop it
// is granted; a phone or a browser asks the system, whose answer arrives as a
// MicPermission event.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "runtime/capture_device.h"
#include "runtime/permission_broker.h"
#include "runtime/diagnostics.h"
#include "runtime/microphone.h"
#include "runtime/platform_event.h"

namespace rt::host {

class DeviceMicrophone final : public Microphone {
public:
    // When capture is asked for and no microphone can be opened (none there,
    // no audio driver at all, or the device refuses), one message says so,
    // once a run; the takes then stay empty.
    DeviceMicrophone(EventQueue& events, Diagnostics& diagnostics, std::unique_ptr<CaptureDevice> device,
                     std::unique_ptr<PermissionBroker> permission);
    ~DeviceMicrophone() override;

    MicPermission permission() const override;
    void requestPermission() override;
    bool available() const override { return device_->present(); }
    // Opens the capture device and closes it again: capture opens it afresh
    // when it starts. The message of a failure is the one of a failed start,
    // once a run. With no microphone at all, false whatever the permission.
    bool opens() override;
    void setSilenceLevel(double level) override;
    void setGain(double gain) override;
    void setRate(int kiloHertz) override;
    void start() override;
    void stop() override;
    bool capturing() const override { return capturing_; }
    // Capture stops and the broker lets go of what its grant holds (a
    // browser's stream): the next use asks for the permission again.
    void release() override;

    // Main loop: hands over what was captured and the permission answers.
    void pump();
    // The system's word that a capture device went away (by id) or came.
    void deviceRemoved(std::uint32_t id);
    void deviceAdded();

    // Rate in samples a second for a rate setting in kHz (44 is 44,100).
    static int samplesPerSecond(int kiloHertz);

private:
    void openDevice();
    void reportMissing();
    void captured(const float* samples, std::size_t count);

    EventQueue& events_;
    Diagnostics& diagnostics_;
    std::unique_ptr<CaptureDevice> device_;
    std::unique_ptr<PermissionBroker> broker_;
    bool capturing_ = false;
    bool open_ = false;
    bool reportedMissing_ = false;
    int rate_ = 44100;

    std::mutex lock_;  // shared with the capture thread
    std::vector<float> pending_;
    std::vector<MicPermission> answers_;
    double gain_ = 1;          // sample multiplier (gain / 50)
    // Capture at another rate than asked, resampled linearly: the device's
    // rate, where the next sample falls in input samples after `last_`.
    int deliveredRate_ = 0;
    double phase_ = 0;
    float last_ = 0;
    bool primed_ = false;
    double silenceLevel_ = 0;  // 0..100
};

}  // namespace rt::host
