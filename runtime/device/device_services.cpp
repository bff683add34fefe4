#include "runtime/device/device_services.h"

#include "runtime/device/device_web_opener.h"
#include "runtime/device/sdl_sound_driver.h"

namespace rt::device {

DeviceBackends desktopBackends() {
    DeviceBackends backends;
    backends.keepAwake = std::make_unique<SdlKeepAwake>();
    backends.sound = makeSdlSoundDriver();
    backends.capture = makeSdlCapture();
    backends.permission = std::make_unique<DesktopPermission>();
    backends.web = std::make_unique<DeviceWebOpener>();
    return backends;
}

DeviceServices::DeviceServices(DeviceBackends backends)
    : platform(std::move(backends.keepAwake)),
      audio(events, std::move(backends.sound)),
      microphone(events, std::move(backends.capture), std::move(backends.permission)),
      web(std::move(backends.web)) {}

}  // namespace rt::device
