#pragma once
// A picture of the stage as it stands, drawn by the same code as the window
// but into a PNG file, with no window and no display.

#include <string>

#include "runtime/result.h"

namespace rt {
class Stage;
}

namespace rt::device {

// Draws the stage at `width` by `height` pixels (exact fit) into `path`.
Result<void> renderToPng(Stage& stage, int width, int height, const std::string& path);

// Reads "WxH" (e.g. "1920x1080"); sizes from 1 to 16384.
bool parseSize(const std::string& text, int& width, int& height);

}  // namespace rt::device
