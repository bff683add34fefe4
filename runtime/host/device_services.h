#pragma once
// Everything a run on a device needs, wired together: the platform, the
// sound output, the microphone, the web opener, the debug log, the
// diagnostics they report through and the one event queue they all feed.
//
// What a platform gives comes in through its leaves (DeviceBackends), every
// one chosen where the platform is assembled (the desktop's:
// device/desktop_backends.h; the tests': headless ones): a slot left empty
// is a programmer's error, never filled in behind the caller's back. What
// sits above the leaves (the mixer and the audio clock, the capture's
// buffering and gain, the platform's requests kept until the window exists)
// is the same on every platform. The window itself is opened by the
// application and attached (DevicePlatform::attach).

#include <memory>

#include "runtime/capture_device.h"
#include "runtime/debug_log.h"
#include "runtime/diagnostics.h"
#include "runtime/host/device_audio.h"
#include "runtime/host/device_microphone.h"
#include "runtime/host/device_platform.h"
#include "runtime/keep_awake.h"
#include "runtime/permission_broker.h"
#include "runtime/services.h"
#include "runtime/sound_driver.h"
#include "runtime/sound_file.h"
#include "runtime/time_stretch.h"
#include "runtime/web_opener.h"

namespace rt::host {

// The chosen implementation of each leaf.
struct DeviceBackends {
    std::unique_ptr<Diagnostics> diagnostics;  // the others may report through it
    std::unique_ptr<KeepAwake> keepAwake;
    std::unique_ptr<SoundDriver> sound;
    SoundOpener soundFiles;
    TimeStretchMaker stretch;
    std::unique_ptr<CaptureDevice> capture;
    std::unique_ptr<PermissionBroker> permission;
    std::unique_ptr<WebOpener> web;
    std::unique_ptr<DebugLog> log;
};

struct DeviceServices {
    explicit DeviceServices(DeviceBackends backends);

private:
    std::unique_ptr<Diagnostics> ownDiagnostics_;  // first: the others report through it

public:
    Diagnostics& diagnostics;
    EventQueue events;
    DevicePlatform platform;
    DeviceAudio audio;
    DeviceMicrophone microphone;
    std::unique_ptr<WebOpener> web;
    std::unique_ptr<DebugLog> log;

    Services services() {
        return Services{&platform, &audio, &microphone, web.get(), log.get(), &events, &diagnostics};
    }
};

}  // namespace rt::host
