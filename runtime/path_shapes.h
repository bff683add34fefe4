#pragma once
// The outlines the draw list gives a canvas, made of moves, lines, cubic
// curves and closes only: every canvas fills the same outline for a shape,
// whatever its own primitives are. Arcs are cubic curves (four to a circle,
// off the true circle by less than 0.03 % of the radius).

#include "runtime/canvas.h"

namespace rt {

Path rectPath(const Rect& box);
// Corners rounded by `radius`, at most half the shorter side.
Path roundedRectPath(const Rect& box, double radius);
Path ellipsePath(const Rect& box);
Path circlePath(double centreX, double centreY, double radius);
Path linePath(double x0, double y0, double x1, double y1);

// A canvas's help for drawing paths without curves: every cubic replaced by
// `steps` lines.
Path flattened(const Path& path, int steps = 16);

}  // namespace rt
