/*
 * Builds outlines as lists of segments in absolute coordinates. The small helpers append one
 * segment each, and the shape functions chain them so that each segment starts where the one
 * before ended. Closed shapes finish with a Close that repeats their starting point, which lets
 * flattened take any segment's end as the start of the next.
 */
#include "runtime/path_shapes.h"

#include <algorithm>

namespace rt {

namespace {

using Kind = PathSegment::Kind;

// The distance of a cubic's control points from its ends for a quarter
// circle of radius 1.
constexpr double kQuarter = 0.5522847498307936;

void move(Path& p, double x, double y) { p.segments.push_back({Kind::Move, 0, 0, 0, 0, x, y}); }
void line(Path& p, double x, double y) { p.segments.push_back({Kind::Line, 0, 0, 0, 0, x, y}); }
void cubic(Path& p, double x1, double y1, double x2, double y2, double x3, double y3) {
    p.segments.push_back({Kind::Cubic, x1, y1, x2, y2, x3, y3});
}
void close(Path& p, double x, double y) { p.segments.push_back({Kind::Close, 0, 0, 0, 0, x, y}); }

// The ellipse quarter by quarter, clockwise from its right end, round a
// centre with radii rx, ry.
void ellipseAt(Path& p, double cx, double cy, double rx, double ry) {
    double kx = rx * kQuarter, ky = ry * kQuarter;
    move(p, cx + rx, cy);
    cubic(p, cx + rx, cy + ky, cx + kx, cy + ry, cx, cy + ry);
    cubic(p, cx - kx, cy + ry, cx - rx, cy + ky, cx - rx, cy);
    cubic(p, cx - rx, cy - ky, cx - kx, cy - ry, cx, cy - ry);
    cubic(p, cx + kx, cy - ry, cx + rx, cy - ky, cx + rx, cy);
    close(p, cx + rx, cy);
}

}  // namespace

Path rectPath(const Rect& r) {
    Path p;
    move(p, r.x, r.y);
    line(p, r.x + r.width, r.y);
    line(p, r.x + r.width, r.y + r.height);
    line(p, r.x, r.y + r.height);
    close(p, r.x, r.y);
    return p;
}

Path roundedRectPath(const Rect& r, double radius) {
    // A 100 by 20 box asked for radius 15 gets 10, so the two arcs on a short side meet without
    // overlapping.
    radius = std::min({radius, r.width / 2, r.height / 2});
    // Written as a negation so that a NaN radius also gives the plain rectangle, as do zero or
    // negative radii and empty boxes.
    if (!(radius > 0)) return rectPath(r);
    // Measured from the box's corner, not from the arc's end: radius 10 gives about 4.48, which
    // leaves the control point 5.52 from the arc's end.
    double k = radius * (1 - kQuarter);
    double x0 = r.x, y0 = r.y, x1 = r.x + r.width, y1 = r.y + r.height;
    Path p;
    move(p, x0 + radius, y0);
    line(p, x1 - radius, y0);
    cubic(p, x1 - k, y0, x1, y0 + k, x1, y0 + radius);
    line(p, x1, y1 - radius);
    cubic(p, x1, y1 - k, x1 - k, y1, x1 - radius, y1);
    line(p, x0 + radius, y1);
    cubic(p, x0 + k, y1, x0, y1 - k, x0, y1 - radius);
    line(p, x0, y0 + radius);
    cubic(p, x0, y0 + k, x0 + k, y0, x0 + radius, y0);
    close(p, x0 + radius, y0);
    return p;
}

Path ellipsePath(const Rect& r) {
    Path p;
    if (r.width <= 0 || r.height <= 0) return p;
    ellipseAt(p, r.x + r.width / 2, r.y + r.height / 2, r.width / 2, r.height / 2);
    return p;
}

Path circlePath(double cx, double cy, double radius) {
    Path p;
    if (radius > 0) ellipseAt(p, cx, cy, radius, radius);
    return p;
}

Path linePath(double x0, double y0, double x1, double y1) {
    Path p;
    move(p, x0, y0);
    line(p, x1, y1);
    return p;
}

Path flattened(const Path& path, int steps) {
    Path out;
    double x = 0, y = 0;
    for (const PathSegment& s : path.segments) {
        if (s.kind != Kind::Cubic) {
            out.segments.push_back(s);
        } else {
            for (int i = 1; i <= steps; ++i) {
                // At the last step u is 0, so the final line ends on the curve's own end point and
                // leaves no gap.
                double t = static_cast<double>(i) / steps, u = 1 - t;
                double px = u * u * u * x + 3 * u * u * t * s.x1 + 3 * u * t * t * s.x2 + t * t * t * s.x3;
                double py = u * u * u * y + 3 * u * u * t * s.y1 + 3 * u * t * t * s.y2 + t * t * t * s.y3;
                line(out, px, py);
            }
        }
        // A cubic does not store its start, so the end of every segment, copied or flattened, is
        // carried forward.
        x = s.x3;
        y = s.y3;
    }
    return out;
}

}  // namespace rt
