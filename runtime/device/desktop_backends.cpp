/*
 * Fills in the desktop's choice for each service and hands the set over to the caller, who then
 * owns it.
 */
#include "runtime/device/desktop_backends.h"

#include "runtime/device/device_log.h"
#include "runtime/device/device_web_opener.h"
#include "runtime/device/device_window.h"
#include "runtime/device/sdl_capture.h"
#include "runtime/device/sdl_sound_driver.h"
#include "runtime/device/sndfile_source.h"
#include "runtime/soundtouch/soundtouch_stretch.h"
#include "runtime/terminal_diagnostics.h"

namespace rt::device {

host::DeviceBackends desktopBackends(const std::string& programName) {
    host::DeviceBackends b;
    // Must come first: the web opener and the log below are given a reference to it. The object
    // stays at its address when the returned struct is moved.
    b.diagnostics = std::make_unique<TerminalDiagnostics>(programName);
    b.keepAwake = std::make_unique<SdlKeepAwake>();
    b.sound = makeSdlSoundDriver();
    // The function itself is stored, not its result; it runs when a sound is opened.
    b.soundFiles = openSoundFile;
    b.stretch = soundtouch::makeSoundTouchStretch;
    b.capture = makeSdlCapture();
    b.permission = std::make_unique<GrantedPermission>();
    b.web = std::make_unique<DeviceWebOpener>(*b.diagnostics);
    b.log = std::make_unique<DeviceLog>(*b.diagnostics);
    return b;
}

}  // namespace rt::device
