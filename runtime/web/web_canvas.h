#pragma once
// The browser's canvas: the page's <canvas> through Canvas 2D. A frame's
// calls are written into a command buffer in the wasm's memory and carried
// out by the JavaScript side (web_canvas.js, linked into the module as a
// library) at endFrame, in one crossing: a frame of the home screen is some
// hundreds of calls, each of which would otherwise cross on its own.
//
// Layers are canvases of their own, in the target's pixels, given their
// colour transform per pixel (getImageData, the clamp on straight
// channels) and composited at their alpha. A picture is handed over once,
// the first time it is drawn, and kept on the JavaScript side by its address.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/canvas.h"

namespace rt::web {

class WebCanvas final : public Canvas {
public:
    WebCanvas();
    ~WebCanvas() override;
    WebCanvas(const WebCanvas&) = delete;
    WebCanvas& operator=(const WebCanvas&) = delete;

    // The target's size in pixels; the page sets the canvas element's.
    void setSize(int width, int height);

    int width() const override { return width_; }
    int height() const override { return height_; }
    void beginFrame(const PixelRect& region) override;
    void endFrame() override;
    void clear(Rgba color) override;
    void save() override;
    void restore() override;
    void transform(const Affine& matrix) override;
    void clipRect(const Rect& box) override;
    void fill(const Path& path, Rgba color) override;
    void stroke(const Path& path, const Stroke& stroke) override;
    void drawImage(const Image& image, double width, double height) override;
    void drawText(const Font& font, std::string_view text, double x, double baseline, Rgba color) override;
    void beginLayer(const Rect& bounds, double alpha, const ColorTransform& color) override;
    void endLayer() override;

    // How many times the last frame crossed into JavaScript (the flush, and
    // each picture handed over).
    int crossings() const { return crossings_; }
    std::size_t commands() const { return ops_.size(); }

private:
    void op(double code) { ops_.push_back(code); }
    void path(const Path& path);
    void font(const Font& font);
    std::uint32_t text(std::string_view text);

    int id_;  // the JavaScript side's canvas state
    int width_ = 0, height_ = 0;
    bool inFrame_ = false;
    int layers_ = 0;
    int crossings_ = 0;
    std::vector<double> ops_;
    std::string strings_;  // the frame's texts and font names, UTF-8
    Font font_;
    bool fontSet_ = false;
    std::unordered_map<const Image*, int> images_;  // handed over, by address
    int nextImage_ = 1;
};

}  // namespace rt::web
