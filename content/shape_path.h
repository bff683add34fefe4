#pragma once
// Path data of shape items: the letters M L H V C Q Z (absolute) and
// m l h v c q z (relative), numbers separated by spaces or commas. As in SVG,
// numbers after a command repeat it (after M they are line-tos).

#include <string_view>

#include "runtime/library.h"
#include "runtime/result.h"

namespace content {

// The tight box around the figure the path draws (curve extremes included).
// The error is a fragment naming the character position (from 1).
rt::Result<rt::Rect> pathBounds(std::string_view data);

}  // namespace content
