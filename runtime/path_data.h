#pragma once
// Path data of shape items, read once for the loader (the box a path draws)
// and for the renderer (what to draw): the letters M L H V C Q Z (absolute)
// and m l h v c q z (relative).
//
// Numbers are separated by spaces or commas, or run together where a sign
// or a second decimal point starts the next ("10-5", "0.5.5"); a number may
// carry one plus sign before its own sign ("+-5" is -5). A letter may be
// left out where the previous command repeats; after a move the implied
// command is a line; after Z a letter must come. Drawing that starts without
// a move starts from the origin. Empty data draws nothing. The package
// loader asks more of a package: see content/shape_path.h.

#include <string_view>
#include <vector>

#include "runtime/result.h"

namespace rt {

struct PathSegment {
    enum class Kind { Move, Line, Quadratic, Cubic, Close };
    Kind kind = Kind::Move;
    // Absolute coordinates. Every kind ends at (x3, y3) (Close: the start of
    // its figure); Quadratic has its control point in (x1, y1), Cubic its two
    // in (x1, y1) and (x2, y2).
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0, x3 = 0, y3 = 0;
};

// The error says what and where: "... at character N", N from 1.
Result<std::vector<PathSegment>> parsePathData(std::string_view data);

}  // namespace rt
