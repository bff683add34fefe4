#pragma once
// Drawing a frame: the stage's display list made into pixels. A backend
// draws with whatever it has (Cairo and Pango on the desktop); the window
// hands it the pixels to draw into and shows them.

#include <cstddef>
#include <cstdint>

#include "runtime/library.h"

namespace rt {

class Stage;
class TextField;

// Pixels to draw into: 32-bit words in the machine's byte order, alpha in
// the top byte, then red, green and blue; colours premultiplied. Rows are
// `stride` bytes apart. `opaque`: the top byte is not kept (a window's own
// pixels), so only the colour counts.
struct PixelFrame {
    std::uint8_t* data = nullptr;
    int width = 0, height = 0;
    int stride = 0;
    bool opaque = false;
};

// Places the caret where a tap lands in a field, by the text layout the
// drawing uses (the input router asks it).
class CaretPlacer {
public:
    virtual ~CaretPlacer() = default;
    // The byte offset in the field's text nearest to a point in the field's
    // own coordinates, always on a character's boundary (for placing the
    // caret where the learner taps).
    virtual std::size_t caretAt(const TextField& field, double localX, double localY) = 0;
};

class Renderer : public CaretPlacer {
public:
    // Draws the whole stage into `frame`, stretched to it by exact fit: the
    // stage's background, then the root timeline. Touches no byte outside
    // the frame's rows; an empty frame draws nothing.
    virtual void draw(Stage& stage, const PixelFrame& frame) = 0;
    // Draws again only `region` (stage coordinates, widened to whole pixels)
    // of a frame that shows the stage as it was last drawn: its pixels come
    // out as a whole drawing would make them, the rest are left as they
    // are. One that cannot draws the whole frame.
    virtual void drawRegion(Stage& stage, const PixelFrame& frame, const Rect& region) {
        (void)region;
        draw(stage, frame);
    }
};

}  // namespace rt
