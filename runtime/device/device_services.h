#pragma once
// Everything a run on the device needs, wired together: the window's
// platform, the sound output, the microphone, the web opener, the debug log,
// the diagnostics they report through and the one event queue they all feed.
//
// What a platform gives comes in through its seams (DeviceBackends): keeping
// awake, the sound output driver, the capture device, the microphone's
// permission and the web opener. What sits above them (the mixer and the
// audio clock, the capture's buffering and gain, the platform's requests
// kept until the window exists) is the same on every platform. The window
// itself is opened by the application and attached (DevicePlatform::attach).

#include <memory>

#include "runtime/capture_device.h"
#include "runtime/device/device_audio.h"
#include "runtime/device/device_log.h"
#include "runtime/device/device_microphone.h"
#include "runtime/device/device_window.h"
#include "runtime/keep_awake.h"
#include "runtime/services.h"
#include "runtime/sound_driver.h"
#include "runtime/terminal_diagnostics.h"
#include "runtime/web_opener.h"

namespace rt::device {

// The chosen implementation of each seam. One left empty gets the
// desktop's: SDL's screen saver, output and capture, a microphone every
// application may use, and the system's browser.
struct DeviceBackends {
    std::unique_ptr<KeepAwake> keepAwake;
    std::unique_ptr<SoundDriver> sound;
    std::unique_ptr<CaptureDevice> capture;
    std::unique_ptr<PermissionBroker> permission;
    std::unique_ptr<WebOpener> web;
    // How sound files are opened (libsndfile when empty).
    SoundOpener soundOpener;
};

struct DeviceServices {
    explicit DeviceServices(DeviceBackends backends = {});

    TerminalDiagnostics diagnostics{"course-player"};  // first: the others report through it
    EventQueue events;
    DevicePlatform platform;
    DeviceAudio audio;
    DeviceMicrophone microphone;
    std::unique_ptr<WebOpener> web;
    DeviceLog log{diagnostics};

    Services services() {
        return Services{&platform, &audio, &microphone, web.get(), &log, &events, &diagnostics};
    }
};

}  // namespace rt::device
