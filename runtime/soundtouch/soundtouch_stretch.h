#pragma once
// The time stretch of every platform: the SoundTouch library (its
// overlap-and-add stretching suits speech and costs little). Compiled for
// the desktop against Debian's libsoundtouch and for the browser from its
// Debian sources; no other file sees its header.

#include <memory>

#include "runtime/time_stretch.h"

namespace rt::soundtouch {

std::unique_ptr<TimeStretch> makeSoundTouchStretch();

}  // namespace rt::soundtouch
