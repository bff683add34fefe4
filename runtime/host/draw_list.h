#pragma once
// The one walk of the stage that says what a frame shows, for every
// platform: a canvas (runtime/canvas.h) only carries it out.
//
// The walk, object by object from the root timeline down:
//  - a hidden object, or one fully transparent or with a transform that
//    maps nothing, is not drawn, nor anything inside it;
//  - an object's transform is applied to all it holds (translation, then
//    rotation, then scale);
//  - a colour transform, composed down the tree (ColorTransform::then), is
//    applied once, per pixel with the clamp, to the smallest subtrees below
//    which no further transform lies: they are drawn into a layer of their
//    own;
//  - an object's alpha below 1 is applied once to the whole object, as a
//    layer, so that overlapping children of a half-transparent clip do not
//    show through each other;
//  - a shape's items are filled, then stroked (round joins); a picture is
//    stretched over its box; a slider is its track, the part up to the
//    thumb, and the thumb; a text field is its background, its border, the
//    selection, its lines of text and the caret, clipped to its box, where
//    the text layout (text_layout.h) puts them.
//
// The stage is stretched over the canvas by exact fit; the background is
// painted unless the first thing drawn is an opaque box over the whole
// stage. A region (stage coordinates) draws only the whole pixels that
// cover it, each as a whole drawing would make it.
//
// Pictures are decoded once by the image decoder and shape paths read
// once, for the life of the draw list; a picture or a path that cannot be
// read is said once through the stage's diagnostics and drawn as nothing.

#include <string>
#include <unordered_map>

#include "runtime/canvas.h"
#include "runtime/image_decoder.h"
#include "runtime/host/text_layout.h"
#include "runtime/library.h"

namespace rt {
class DisplayObject;
class Slider;
class Stage;
class TextField;
struct ColorTransform;
}  // namespace rt

namespace rt::host {

// The slider's own look.
struct SliderLook {
    static constexpr double kTrackHeight = 4;
    static constexpr Rgba kTrack{184, 184, 184, 255};
    static constexpr Rgba kTrackFill{58, 111, 216, 255};
    static constexpr Rgba kThumb{255, 255, 255, 255};
};
inline constexpr Rgba kSelectionColor{153, 194, 255, 255};
inline constexpr double kCaretWidth = 1.5;

class DrawList {
public:
    DrawList(TextLayouts& texts, ImageDecoder& images) : texts_(texts), images_(images) {}

    // The whole stage, or with a region only the pixels that cover it.
    void draw(Stage& stage, Canvas& canvas, const Rect* region = nullptr);

private:
    void object(Canvas& canvas, const DisplayObject& object, const ColorTransform& inherited);
    void content(Canvas& canvas, const DisplayObject& object, const ColorTransform& inherited);
    void shape(Canvas& canvas, const ShapeDef& shape);
    void bitmap(Canvas& canvas, const BitmapDef& def);
    void text(Canvas& canvas, const TextField& field);
    void slider(Canvas& canvas, const Slider& slider);
    const Path& pathOf(const ShapeItem& item);
    const Image* imageOf(const std::string& file);
    bool coversStage() const;

    TextLayouts& texts_;
    ImageDecoder& images_;
    Stage* stage_ = nullptr;
    std::unordered_map<const ShapeItem*, Path> paths_;
    std::unordered_map<std::string, Image> pictures_;  // empty: could not be read
};

}  // namespace rt::host
