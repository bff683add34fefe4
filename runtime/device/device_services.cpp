/*
 * Builds the services of a run from the backends given, putting the desktop's own in place of each
 * one left empty.
 */
#include "runtime/device/device_services.h"

#include "runtime/device/device_web_opener.h"
#include "runtime/device/sdl_sound_driver.h"

namespace rt::device {

namespace {

// The default is made only when nothing was chosen, so an unused one is never constructed.
template <class T, class Make>
std::unique_ptr<T> orElse(std::unique_ptr<T> chosen, Make make) {
    return chosen ? std::move(chosen) : make();
}

}  // namespace

// Members are built in the header's order, so diagnostics and events exist before the services
// that take them.
DeviceServices::DeviceServices(DeviceBackends b)
    : platform(orElse(std::move(b.keepAwake), [] { return std::make_unique<SdlKeepAwake>(); })),
      audio(events, diagnostics, orElse(std::move(b.sound), makeSdlSoundDriver),
            b.soundOpener ? std::move(b.soundOpener) : SoundOpener(openSoundFile)),
      microphone(events, diagnostics, orElse(std::move(b.capture), makeSdlCapture),
                 orElse(std::move(b.permission), [] { return std::make_unique<DesktopPermission>(); })),
      web(orElse(std::move(b.web), [this] { return std::make_unique<DeviceWebOpener>(diagnostics); })) {}

}  // namespace rt::device
