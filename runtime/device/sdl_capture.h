#pragma once
// The desktop's capture device: SDL's default recording device, mono float
// samples at the rate asked for, on SDL's audio thread.

#include <memory>

#include "runtime/capture_device.h"

namespace rt::device {

std::unique_ptr<CaptureDevice> makeSdlCapture();

}  // namespace rt::device
