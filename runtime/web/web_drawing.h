#pragma once
// What the page shows a stage with: the host's draw list and text layout on
// the browser's canvas and shaper (web_canvas.h, web_shaper.h), the same
// walk and the same layout as the desktop's. One drawing serves one stage
// (its caches hold the stage's definitions): the live course's, or a
// course-sim run's in `?test`.
//
// Each drawing first lays the text out (editable lines scrolled to their
// carets), then paints what the layout says, on the canvas at its pixel
// size; with a region, only the whole pixels that cover it.

#include <memory>

#include "runtime/host/draw_list.h"
#include "runtime/host/host_loop.h"
#include "runtime/host/text_layout.h"
#include "runtime/renderer.h"
#include "runtime/web/web_canvas.h"
#include "runtime/web/web_shaper.h"

namespace rt::web {

class WebDrawing final : public CaretPlacer {
public:
    WebDrawing();
    ~WebDrawing() override;

    // The page's canvas in pixels.
    void setSize(int width, int height) { canvas_.setSize(width, height); }
    void draw(Stage& stage, const Rect* region = nullptr);
    std::size_t caretAt(const TextField& field, double localX, double localY) override;

    // How many frames it has drawn.
    int frames() const { return frames_; }
    const WebCanvas& canvas() const { return canvas_; }
    const WebShaper& shaper() const { return shaper_; }

private:
    WebCanvas canvas_;
    WebShaper shaper_;
    std::unique_ptr<ImageDecoder> images_;
    host::TextLayouts texts_{shaper_};
    host::DrawList list_;
    int frames_ = 0;
};

// The host's screen in the page: the drawing, the whole stage or a region,
// at the canvas's pixel size as the event source has it.
class WebScreen final : public host::Screen {
public:
    WebScreen(WebDrawing& drawing, const EventSource& events) : drawing_(drawing), events_(events) {}
    void show(Stage& stage) override;
    void showRegion(Stage& stage, const Rect& region) override;

private:
    WebDrawing& drawing_;
    const EventSource& events_;
};

}  // namespace rt::web
