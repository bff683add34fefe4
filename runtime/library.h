#pragma once
// The definitions a content package is made of, as the loader hands them to
// the runtime: symbols (timelines, buttons, shapes, bitmaps, texts, sliders),
// the placements of instances on spans of a timeline's frames, frame labels,
// the names of frame actions, and sound laid along frames.
//
// These are plain data, immutable once loaded. Instances (Clip, Button, ...)
// point back at them and never copy them.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "runtime/color_transform.h"

namespace rt {

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
    bool operator==(const Rgba&) const = default;
};

// Position of an instance in its parent's coordinates. Rotation in degrees,
// clockwise, about the instance's own origin; scale applied before rotation.
struct Transform2D {
    double x = 0, y = 0;
    double scaleX = 1, scaleY = 1;
    double rotation = 0;
    double alpha = 1;  // 0..1, multiplies the instance's drawn alpha
    bool operator==(const Transform2D&) const = default;
};

struct Rect {
    double x = 0, y = 0, width = 0, height = 0;
    bool contains(double px, double py) const {
        return px >= x && py >= y && px <= x + width && py <= y + height;
    }
    bool empty() const { return width <= 0 || height <= 0; }
    // The smallest box holding both; an empty one adds nothing.
    Rect united(const Rect& o) const {
        if (empty()) return o;
        if (o.empty()) return *this;
        double x0 = x < o.x ? x : o.x, y0 = y < o.y ? y : o.y;
        double x1 = x + width > o.x + o.width ? x + width : o.x + o.width;
        double y1 = y + height > o.y + o.height ? y + height : o.y + o.height;
        return Rect{x0, y0, x1 - x0, y1 - y0};
    }
};

// --- vector shapes ---------------------------------------------------------

// One filled and/or stroked figure. Path data uses the SVG letters
// M L H V C Q Z (absolute) and m l h v c q z (relative).
struct ShapeItem {
    enum class Kind { Rect, Ellipse, Path };
    Kind kind = Kind::Rect;
    Rect rect;              // Rect; Ellipse uses it as the bounding box
    double cornerRadius = 0;  // Rect only
    std::string path;       // Path only
    std::optional<Rgba> fill;
    std::optional<Rgba> stroke;
    double strokeWidth = 1;
};

struct ShapeDef {
    std::vector<ShapeItem> items;
    Rect bounds;  // union of the items' boxes, computed by the loader
};

struct BitmapDef {
    std::string file;  // absolute path, inside the package folder
    double width = 0, height = 0;  // drawn size in stage units
};

enum class TextAlign { Left, Center, Right };

struct TextDef {
    std::string text;            // UTF-8
    std::string font = "Sans";   // a font family name
    double size = 20;            // in stage units
    bool bold = false;
    Rgba color{0, 0, 0, 255};
    TextAlign align = TextAlign::Left;
    double width = 200, height = 40;  // the field's box
    bool editable = false;
    bool multiline = true;
    std::optional<Rgba> background;  // editable fields usually have one
    std::optional<Rgba> border;
};

// Looks are symbol names (clips or shapes); `hit` defaults to `up`.
struct ButtonDef {
    std::string up, over, down, hit;
};

struct SliderDef {
    double minimum = 0, maximum = 1, value = 1;
    double width = 200;  // horizontal track length in stage units
};

// A sound laid along a clip's frames: frame `startFrame` plays the sound's
// first sample, frame startFrame + k plays from k / frameRate seconds in.
// `frameCount` is how many frames the sound spans (its length in frames,
// rounded up); past that the clip is silent.
struct SoundDef {
    std::string file;  // absolute path, inside the package folder
    int startFrame = 1;
    int frameCount = 0;
};

// A frame action as the manifest names it. The system binds behaviour to the
// name; `args` carries per-frame content (a line's speaker, a quiz answer).
struct FrameAction {
    std::string name;
    std::map<std::string, std::string> args;
};

// An instance of a symbol placed on the frames firstFrame..lastFrame of its
// parent (both inclusive). One placement is one instance: it keeps its state
// while the parent's playhead stays within the span.
struct Placement {
    std::string instanceName;  // may be empty: anonymous, not addressable
    std::string symbol;
    int firstFrame = 1, lastFrame = 1;
    Transform2D transform;
    // Optional linear motion: the transform moves from `transform` on
    // firstFrame to `tweenTo` on lastFrame.
    std::optional<Transform2D> tweenTo;
    bool createdStopped = false;
    bool visible = true;
    ColorTransform color;
};

struct ClipDef {
    int frameCount = 1;
    std::map<std::string, int> labels;      // label -> frame
    std::map<int, FrameAction> actions;     // frame -> action
    std::vector<Placement> children;        // display order, bottom first
    std::optional<SoundDef> sound;
};

enum class SymbolKind { Clip, Button, Shape, Bitmap, Text, Slider };

struct SymbolDef {
    std::string name;
    SymbolKind kind = SymbolKind::Clip;
    std::variant<ClipDef, ButtonDef, ShapeDef, BitmapDef, TextDef, SliderDef> body;

    const ClipDef& clip() const { return std::get<ClipDef>(body); }
    const ButtonDef& button() const { return std::get<ButtonDef>(body); }
    const ShapeDef& shape() const { return std::get<ShapeDef>(body); }
    const BitmapDef& bitmap() const { return std::get<BitmapDef>(body); }
    const TextDef& text() const { return std::get<TextDef>(body); }
    const SliderDef& slider() const { return std::get<SliderDef>(body); }
};

// A whole loaded package.
struct Library {
    std::string packageDir;  // absolute
    std::string title;
    double stageWidth = 1280, stageHeight = 720;
    double frameRate = 60;
    Rgba background{255, 255, 255, 255};
    std::string rootSymbol;
    std::map<std::string, SymbolDef> symbols;

    const SymbolDef* find(const std::string& name) const {
        auto it = symbols.find(name);
        return it == symbols.end() ? nullptr : &it->second;
    }
};

}  // namespace rt
