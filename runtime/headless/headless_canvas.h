#pragma once
// A canvas in memory, for the tests and the contract suites: exact and
// deterministic. A pixel is covered when its centre is inside the path
// (non-zero winding): no antialiasing, so a rectangle on whole pixels covers
// exactly its pixels. Strokes are their outline filled the same way; images
// are sampled at the nearest pixel; text is not drawn but recorded.

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/canvas.h"

namespace rt {

class HeadlessCanvas final : public Canvas {
public:
    HeadlessCanvas(int width, int height);

    int width() const override { return width_; }
    int height() const override { return height_; }
    void beginFrame(const PixelRect& region) override;
    void endFrame() override { ++frames; }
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

    // Test side. Premultiplied ARGB words, as Image holds them.
    std::uint32_t pixel(int x, int y) const { return layers_.front().pixels[y * width_ + x]; }
    // The straight colour of a pixel.
    Rgba color(int x, int y) const;
    struct TextRun {
        Font font;
        std::string text;
        double x = 0, baseline = 0;  // in pixels
        Rgba color;
    };
    std::vector<TextRun> texts;  // this frame's, in the order drawn
    int frames = 0;

private:
    struct State {
        Affine matrix;
        PixelRect clip;
    };
    struct Layer {
        std::vector<std::uint32_t> pixels;
        PixelRect box;
        double alpha = 1;
        ColorTransform color;
        std::size_t states = 0;  // the state stack's depth when it began
    };
    void cover(const std::vector<std::vector<std::pair<double, double>>>& polygons, Rgba color);
    void blend(int x, int y, std::uint32_t premultiplied);

    int width_, height_;
    std::vector<State> states_;
    std::vector<Layer> layers_;  // the canvas's own pixels first
};

}  // namespace rt
