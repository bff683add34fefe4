#pragma once
// A canvas: what a platform draws with. The draw list (host/draw_list.h)
// walks the stage once and says everything a frame shows in these few
// calls; a backend only carries them out (Cairo on the desktop, Canvas 2D in
// the browser, pixels in memory headless). No canvas knows the stage.
//
// Coordinates are user space: the canvas's pixels, through the transforms
// made since the frame began (the draw list sets the exact fit first).
// Colours are straight (not premultiplied) RGBA. Paths hold moves, lines,
// cubic curves and closes only (path_shapes.h makes rectangles, rounded
// ones and ellipses of them), so every canvas fills the same outline.

#include <cstdint>
#include <string_view>
#include <vector>

#include "runtime/color_transform.h"
#include "runtime/image.h"
#include "runtime/library.h"
#include "runtime/path_data.h"
#include "runtime/text_shaper.h"

namespace rt {

// x' = a x + c y + tx, y' = b x + d y + ty.
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    static Affine translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static Affine scaling(double x, double y) { return {x, 0, 0, y, 0, 0}; }
    bool operator==(const Affine&) const = default;
};

struct Path {
    std::vector<PathSegment> segments;  // never Quadratic
    bool empty() const { return segments.empty(); }
};

enum class LineCap { Butt, Round };
enum class LineJoin { Miter, Round };

struct Stroke {
    Rgba color;
    double width = 1;
    LineCap cap = LineCap::Butt;
    LineJoin join = LineJoin::Miter;
};

// A box of whole pixels.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
};

class Canvas {
public:
    virtual ~Canvas() = default;

    // The canvas's size in pixels.
    virtual int width() const = 0;
    virtual int height() const = 0;

    // A frame: drawing touches only `region`'s pixels (the whole canvas when
    // it is empty); transforms and clips start afresh. endFrame shows what
    // was drawn (a window's canvas puts the region on the screen).
    virtual void beginFrame(const PixelRect& region) = 0;
    virtual void endFrame() = 0;

    // Every pixel of the frame's region set to `color`, alpha ignored.
    virtual void clear(Rgba color) = 0;

    virtual void save() = 0;
    virtual void restore() = 0;
    // Applied before what is there already (the object's own space inside
    // its parent's).
    virtual void transform(const Affine& matrix) = 0;
    // Narrows the clip to a box of user space.
    virtual void clipRect(const Rect& box) = 0;

    // Non-zero winding; edges antialiased.
    virtual void fill(const Path& path, Rgba color) = 0;
    virtual void stroke(const Path& path, const Stroke& stroke) = 0;
    // The image stretched over (0, 0)-(width, height), its edge pixels
    // stretched outward rather than faded. The image outlives the canvas's
    // use of it (a canvas may keep its own copy by its address).
    virtual void drawImage(const Image& image, double width, double height) = 0;
    // One line of text with its left end at x and its baseline at y, as the
    // text shaper measures it.
    virtual void drawText(const Font& font, std::string_view text, double x, double baseline, Rgba color) = 0;

    // A layer: what is drawn until endLayer goes into an image of its own
    // over `bounds` (user space, widened to whole pixels), which is then
    // given `color` per pixel (straight channels, with the clamp) and
    // composited at `alpha` (0..1). Layers nest.
    virtual void beginLayer(const Rect& bounds, double alpha, const ColorTransform& color) = 0;
    virtual void endLayer() = 0;
};

}  // namespace rt
