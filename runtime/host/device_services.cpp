/*
 * Moves each chosen backend into the member that uses it. Members are built in the header's
 * declaration order, so the diagnostics and the event queue exist before the audio and the
 * microphone take references to them.
 */
#include "runtime/host/device_services.h"

#include <cassert>

namespace rt::host {

namespace {

DeviceBackends& checked(DeviceBackends& b) {
    assert(b.diagnostics && b.keepAwake && b.sound && b.soundFiles && b.stretch && b.capture && b.permission &&
           b.web && b.log && "every leaf is chosen where the platform is assembled");
    return b;
}

}  // namespace

// checked() runs in the first initializer, while every slot of `given` is still full; after the
// moves it would find them empty.
DeviceServices::DeviceServices(DeviceBackends given)
    : ownDiagnostics_(std::move(checked(given).diagnostics)),
      diagnostics(*ownDiagnostics_),
      platform(std::move(given.keepAwake)),
      audio(events, diagnostics, std::move(given.sound), std::move(given.soundFiles), std::move(given.stretch)),
      microphone(events, diagnostics, std::move(given.capture), std::move(given.permission)),
      web(std::move(given.web)),
      log(std::move(given.log)) {}

}  // namespace rt::host
