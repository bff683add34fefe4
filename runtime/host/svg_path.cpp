#include "runtime/host/svg_path.h"

namespace rt::host {

Result<std::vector<PathSegment>> parseSvgPath(std::string_view data) {
    auto parsed = parsePathData(data);
    if (!parsed) return parsed.error();
    std::vector<PathSegment> segments = std::move(parsed).value();
    double x = 0, y = 0;
    for (PathSegment& s : segments) {
        if (s.kind == PathSegment::Kind::Quadratic) {
            const double qx = s.x1, qy = s.y1, ex = s.x3, ey = s.y3;
            // The cubic with control points two thirds of the way to the
            // quadratic's control point draws the same curve.
            s = {PathSegment::Kind::Cubic, x + 2.0 / 3.0 * (qx - x), y + 2.0 / 3.0 * (qy - y),
                 ex + 2.0 / 3.0 * (qx - ex), ey + 2.0 / 3.0 * (qy - ey), ex, ey};
        }
        x = s.x3;
        y = s.y3;
    }
    return segments;
}

}  // namespace rt::host
