#pragma once
// Draws the stage's display list on the page's canvas with the Canvas 2D
// API, through the page's drawing calls (Module.page.draw in
// web/site/course.js): vector shapes, bitmaps, the buttons' looks, the
// slider, and text fields laid out in their boxes. The canvas has the
// viewport's size in device pixels; the stage is stretched onto it by exact
// fit, so vector content is crisp at any pixel ratio.
//
// A colour transform is applied per pixel, as on the desktop: the subtree it
// covers is drawn into a canvas of its own, the eight numbers are applied to
// its pixels with the clamp, and the result is composited.

namespace rt {
class Stage;
}

namespace rt::web {

// Draws the whole stage onto the page's canvas of `width` by `height` pixels.
void drawStage(Stage& stage, int width, int height);

}  // namespace rt::web
