#pragma once
// Starting SDL's video on a display the learner can see.
//
// Left to itself, SDL falls back to drivers that draw nowhere (offscreen,
// dummy) when there is no X or Wayland display, and the course would then
// run unseen. Those drivers are used only when SDL_VIDEODRIVER names them
// (the tests do); otherwise no display is a failure the caller reports.

#include "runtime/result.h"

namespace rt::device {

// Starts SDL's video and event subsystems. The error says why there is no
// display, in a few words ("neither DISPLAY nor WAYLAND_DISPLAY is set").
Result<void> startDisplay();

}  // namespace rt::device
