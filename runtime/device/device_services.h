#pragma once
// Everything a run on the device needs, wired together: the window's
// platform, the sound output, the microphone, the web opener, the debug log,
// the diagnostics they report through and the one event queue they all feed.

#include <memory>

#include "runtime/device/device_audio.h"
#include "runtime/device/device_log.h"
#include "runtime/device/device_microphone.h"
#include "runtime/device/device_web_opener.h"
#include "runtime/device/device_window.h"
#include "runtime/services.h"
#include "runtime/terminal_diagnostics.h"

namespace rt::device {

// Sets what SDL must know before it starts (the device's back key is handed
// to the application rather than closing it). Call once, first.
void prepareSdl();

struct DeviceServices {
    TerminalDiagnostics diagnostics{"course-player"};  // first: the others report through it
    EventQueue events;
    DevicePlatform platform;
    DeviceAudio audio{events, diagnostics};
    DeviceMicrophone microphone{events, diagnostics, makeSdlCapture(), std::make_unique<DesktopPermission>()};
    DeviceWebOpener web{diagnostics};
    DeviceLog log{diagnostics};

    Services services() { return Services{&platform, &audio, &microphone, &web, &log, &events, &diagnostics}; }
};

}  // namespace rt::device
