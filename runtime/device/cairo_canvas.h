#pragma once
// The desktop's canvas: Cairo, onto any Cairo target (a window's pixels, a
// picture), text by the Pango shaper's layouts. Layers are images of their
// own, in the target's pixels, given their colour transform per pixel
// (runtime/color_filter.h) and composited at their alpha.

#include <vector>

#include "runtime/canvas.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace rt::device {

class PangoShaper;

class CairoCanvas final : public Canvas {
public:
    // Draws onto `target`, whose surface is `width` by `height` pixels.
    CairoCanvas(cairo_t* target, int width, int height, PangoShaper& shaper);
    ~CairoCanvas() override;
    CairoCanvas(const CairoCanvas&) = delete;
    CairoCanvas& operator=(const CairoCanvas&) = delete;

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

private:
    struct Layer {
        cairo_surface_t* surface = nullptr;
        cairo_t* cr = nullptr;
        int x = 0, y = 0, width = 0, height = 0;  // in the parent's pixels
        double alpha = 1;
        ColorTransform color;
    };
    cairo_t* current() const;
    void trace(const Path& path);

    cairo_t* target_;
    int width_, height_;
    PangoShaper& shaper_;
    bool inFrame_ = false;
    std::vector<Layer> layers_;
};

}  // namespace rt::device
