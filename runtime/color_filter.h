#pragma once
// The eight-number colour transform applied to drawn pixels. The pixels are
// Cairo's ARGB32: native-endian 32-bit words, colour premultiplied by alpha.
// The transform works on the straight (not premultiplied) channel values, so
// each pixel is unpremultiplied, transformed with the clamp, and
// premultiplied again.

#include <cstdint>

#include "runtime/color_transform.h"

namespace rt {

void applyColorTransform(std::uint8_t* pixels, int width, int height, int stride, const ColorTransform& color);

}  // namespace rt
