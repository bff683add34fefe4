#pragma once
// The box a shape item's path data draws. The data is read by the one path
// reader the renderer draws from (runtime/path_data.h); a package asks two
// things more of it: it is not empty, and it begins with M or m.

#include <string_view>

#include "runtime/library.h"
#include "runtime/result.h"

namespace content {

// The tight box around the figure the path draws (curve extremes included).
// The error is a fragment naming the character position (from 1).
rt::Result<rt::Rect> pathBounds(std::string_view data);

}  // namespace content
