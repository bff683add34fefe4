#pragma once
// Where the desktop is assembled: the leaf it uses for every seam.
//
//   diagnostics    standard error, with the program's name
//   keep-awake     SDL's screen saver held off
//   sound output   SDL's default output (sdl_sound_driver.h)
//   sound files    libsndfile (sndfile_source.h)
//   time stretch   SoundTouch (soundtouch/soundtouch_stretch.h)
//   capture        SDL's default recording device (sdl_capture.h)
//   permission     granted: a desktop does not ask
//   web pages      the system's browser (device_web_opener.h)
//   debug log      the file COURSE_DEBUG_LOG names (device_log.h)
//
// The window (device_window.h), the drawing (cairo_renderer.h) and the loop
// around the host's step are the application's (app/player_main.cpp).

#include <string>

#include "runtime/host/device_services.h"

namespace rt::device {

host::DeviceBackends desktopBackends(const std::string& programName = "course-player");

}  // namespace rt::device
