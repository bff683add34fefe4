#pragma once
// The desktop's drawing of a frame: the host's draw list (host/draw_list.h)
// carried out by the Cairo canvas, text measured by Pango and pictures
// decoded by Cairo, at the target's real pixel size: the vector content is
// drawn through the exact-fit transform, so it is as crisp at 4K as at the
// stage's own size.
//
// Each drawing first lays the text out (editable lines scrolled to their
// carets, TextLayouts::scrollToCarets), then paints what the layout says.
// The renderer keeps the draw list's caches (the decoded pictures, the
// parsed paths, the text layouts) for the life of one library.

#include <cstddef>
#include <memory>
#include <string>

#include "runtime/host/text_layout.h"
#include "runtime/renderer.h"

typedef struct _cairo cairo_t;

namespace rt {
struct TextDef;
}  // namespace rt

namespace rt::device {

class CairoRenderer final : public Renderer {
public:
    CairoRenderer();
    ~CairoRenderer() override;
    CairoRenderer(const CairoRenderer&) = delete;
    CairoRenderer& operator=(const CairoRenderer&) = delete;

    void draw(Stage& stage, const PixelFrame& frame) override;
    void drawRegion(Stage& stage, const PixelFrame& frame, const Rect& region) override;
    std::size_t caretAt(const TextField& field, double localX, double localY) override;

    // Draws the whole stage onto `target`, whose surface is `width` by
    // `height` pixels: the background, then the root timeline, stretched by
    // exact fit. With a region (stage coordinates), only the whole pixels
    // that cover it.
    void draw(Stage& stage, cairo_t* target, int width, int height, const Rect* region = nullptr);

    // The size, in stage units, of `text` laid out as a field of `def` lays
    // it out (multiline text wrapped to the box's inner width). Text drawn
    // past the box is cut off, so a text is whole when this fits inside the
    // box less its inset.
    struct TextExtent {
        double width = 0, height = 0;
    };
    TextExtent textExtent(const TextDef& def, const std::string& text);

    // Inner margin between a text field's box and its text, in stage units.
    static constexpr double kTextInset = host::kTextInset;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace rt::device
