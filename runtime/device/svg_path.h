#pragma once
// Path data of shape items, in the SVG letters M L H V C Q Z (absolute) and
// m l h v c q z (relative). Parsed once into absolute segments; quadratic
// curves become the equivalent cubic ones, so a path is drawn with move,
// line, cubic curve and close alone.

#include <string_view>
#include <vector>

#include "runtime/result.h"

namespace rt::device {

struct PathSegment {
    enum class Kind { Move, Line, Cubic, Close };
    Kind kind = Kind::Move;
    // Move and Line use (x3, y3); Cubic uses all three points.
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0, x3 = 0, y3 = 0;
};

// Numbers may be separated by spaces or commas, or run together where a sign
// or a second decimal point starts the next ("10-5", "0.5.5"). A letter may
// be left out where the previous command repeats; after a move the implied
// command is a line. An error names the offset into the data.
Result<std::vector<PathSegment>> parseSvgPath(std::string_view data);

}  // namespace rt::device
