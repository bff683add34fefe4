/*
 * Shows a stage by laying out its text and painting it on the canvas. The screen takes the pixel
 * size from the event source before each draw, so a resize takes effect at the next one.
 */
#include "runtime/web/web_drawing.h"

#include "runtime/png/png_image_decoder.h"

namespace rt::web {

// Members are built in declared order, so the decoder exists by the time list_ needs it.
WebDrawing::WebDrawing() : images_(std::make_unique<png::PngImageDecoder>()), list_(texts_, *images_) {}
WebDrawing::~WebDrawing() = default;

void WebDrawing::draw(Stage& stage, const Rect* region) {
    texts_.scrollToCarets(stage);
    list_.draw(stage, canvas_, region);
    ++frames_;
}

std::size_t WebDrawing::caretAt(const TextField& field, double localX, double localY) {
    return texts_.caretAt(field, localX, localY);
}

void WebScreen::show(Stage& stage) {
    int width, height;
    events_.pixelSize(width, height);
    drawing_.setSize(width, height);
    drawing_.draw(stage);
}

void WebScreen::showRegion(Stage& stage, const Rect& region) {
    int width, height;
    events_.pixelSize(width, height);
    drawing_.setSize(width, height);
    drawing_.draw(stage, &region);
}

}  // namespace rt::web
