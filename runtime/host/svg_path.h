#pragma once
// Path data of shape items as the Cairo renderer draws them: read by the one
// path reader (runtime/path_data.h), with quadratic curves turned into the
// equivalent cubic ones, so a path is drawn with move, line, cubic curve and
// close alone.

#include <string_view>
#include <vector>

#include "runtime/path_data.h"
#include "runtime/result.h"

namespace rt::host {

using PathSegment = rt::PathSegment;

// Never holds a Quadratic segment. An error says what and where.
Result<std::vector<PathSegment>> parseSvgPath(std::string_view data);

}  // namespace rt::host
