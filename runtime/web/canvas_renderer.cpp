/*
 * Walks the display list depth first and turns it into drawing calls on the page's canvas.
 * drawStage sets up the scale and background, then a Painter recurses from the root: each drawn
 * object saves the canvas state, places itself, draws its content and restores. A colour transform
 * travels down as an argument until hasColorBelow reports nothing further down, and is then
 * applied once to a whole layer. Drawing also writes to the stage's objects: an editable
 * single-line field has its scroll brought up to date just before its text is drawn.
 */
#include "runtime/web/canvas_renderer.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "runtime/button.h"
#include "runtime/clip.h"
#include "runtime/draw_bounds.h"
#include "runtime/slider.h"
#include "runtime/stage.h"
#include "runtime/text_editing.h"
#include "runtime/text_field.h"

namespace rt::web {

namespace {

// The room between a text box's edge and its text, as the page draws it
// (kTextInset in page.js) and as the desktop does.
constexpr double kTextInset = 3;

// The page's drawing calls; each is one Canvas 2D step on the current target
// (the canvas, or the layer of a colour transform).
EM_JS(void, jsBegin, (int width, int height, int r, int g, int b, double sx, double sy),
      { Module.page.draw.begin(width, height, r, g, b, sx, sy); });
// Must be paired with jsRestore, since placements nest: a child is placed within the canvas state
// its parent left.
EM_JS(void, jsSave, (), { Module.page.draw.g.save(); });
EM_JS(void, jsRestore, (), { Module.page.draw.g.restore(); });
EM_JS(void, jsPlace, (double x, double y, double rotation, double sx, double sy, double alpha),
      { Module.page.draw.place(x, y, rotation, sx, sy, alpha); });
EM_JS(void, jsRect, (double x, double y, double w, double h, double radius),
      { Module.page.draw.rect(x, y, w, h, radius); });
EM_JS(void, jsEllipse, (double x, double y, double w, double h), { Module.page.draw.ellipse(x, y, w, h); });
// `data` is an address in the wasm memory; UTF8ToString turns the bytes up to the terminating zero
// into a JavaScript string before the page sees them.
EM_JS(void, jsPath, (const char* data), { Module.page.draw.path(UTF8ToString(data)); });
EM_JS(void, jsPaint, (int fill, int fr, int fg, int fb, int fa, int stroke, int sr, int sg, int sb, int sa, double width),
      { Module.page.draw.paint(fill, fr, fg, fb, fa, stroke, sr, sg, sb, sa, width); });
EM_JS(void, jsBitmap, (const char* file, double w, double h), { Module.page.draw.bitmap(UTF8ToString(file), w, h); });
EM_JS(void, jsText,
      (const char* text, const char* font, double size, int bold, int r, int g, int b, int a, int align, double w,
       double h, int multiline, int hasBackground, int background, int hasBorder, int border, int focused, int caret,
       int anchor, double scroll),
      {
          Module.page.draw.text(UTF8ToString(text), UTF8ToString(font), size, bold, [ r, g, b, a ], align, w, h,
                                multiline, hasBackground ? background : -1, hasBorder ? border : -1, focused,
                                caret, anchor, scroll);
      });
// The caret's x in the one line of a text and the line's width, in the
// page's own text layout; the width is kept for jsMeasuredWidth.
EM_JS(double, jsMeasureCaret, (const char* text, const char* font, double size, int bold, int caret), {
    const measured = Module.page.draw.measure(UTF8ToString(text), UTF8ToString(font), size, bold, caret);
    Module.page.draw.measuredWidth = measured[1];
    return measured[0];
});
// Gives the width left by the latest jsMeasureCaret, so it has to be read after that call and
// before another text is measured.
EM_JS(double, jsMeasuredWidth, (), { return Module.page.draw.measuredWidth; });
EM_JS(void, jsSlider, (double x, double y, double w, double h, double fraction),
      { Module.page.draw.slider(x, y, w, h, fraction); });
EM_JS(int, jsLayerBegin, (double x, double y, double w, double h), { return Module.page.draw.layerBegin(x, y, w, h); });
EM_JS(void, jsLayerEnd,
      (double rm, double gm, double bm, double am, double ro, double go, double bo, double ao, double alpha),
      { Module.page.draw.layerEnd([ rm, gm, bm, am, ro, go, bo, ao ], alpha); });

// Extra room around an object's bounds for strokes and antialiased edges,
// when it is drawn into a layer of its own.
constexpr double kBoundsPadding = 4;

int packed(const Rgba& c) { return (c.r << 24 | c.g << 16 | c.b << 8 | c.a); }

class Painter {
public:
    explicit Painter(Stage& stage) : stage_(stage) {}

    // `inherited` is the colour transform gathered from the ancestors and not yet applied to any
    // pixels. Position, rotation, scale and alpha are not passed down this way, as they go to the
    // canvas through jsPlace.
    void drawObject(const DisplayObject& object, const ColorTransform& inherited) {
        if (!object.visible()) return;
        Transform2D t = object.transform();
        // Written as a negated comparison so that a NaN alpha is skipped along with zero and
        // negative ones. Both early returns come before jsSave, which keeps saves and restores
        // balanced.
        if (!(t.alpha > 0) || !usableTransform(t)) return;
        jsSave();
        jsPlace(t.x, t.y, t.rotation, t.scaleX, t.scaleY, std::min(t.alpha, 1.0));
        // The object's own transform acts first and the ancestors' after it. The clamp makes the
        // order matter, as does mixing multipliers with offsets: doubling 100 and then adding 10
        // gives 210, the other way round 220.
        ColorTransform combined = object.colorTransform().then(inherited);
        // A layer is used only where one transform can serve the whole subtree. Otherwise the
        // combined transform goes on to the children, and each of them makes this choice again
        // with its own transform added.
        if (!combined.isIdentity() && !hasColorBelow(object)) {
            drawFiltered(object, combined);
        } else {
            drawContent(object, combined);
        }
        jsRestore();
    }

private:
    // Draws the object into a layer and applies `c` to the finished pixels. An object with empty
    // bounds draws nothing.
    void drawFiltered(const DisplayObject& object, const ColorTransform& c) {
        Rect box = drawBounds(object);
        if (box.empty()) return;
        // The padding goes on both sides, so a box 10 wide at x 0 becomes a layer 18 wide at x -4.
        // When the page gives 0 no layer was begun, so jsLayerEnd must not be called and the
        // object is left out.
        if (!jsLayerBegin(box.x - kBoundsPadding, box.y - kBoundsPadding, box.width + 2 * kBoundsPadding,
                          box.height + 2 * kBoundsPadding))
            return;
        // The children get the identity because `c` is applied to the layer as a whole; handing
        // `c` down as well would apply it twice.
        drawContent(object, ColorTransform{});
        jsLayerEnd(c.redMultiplier, c.greenMultiplier, c.blueMultiplier, c.alphaMultiplier, c.redOffset,
                   c.greenOffset, c.blueOffset, c.alphaOffset, 1);
    }

    // Only clips and buttons hand `inherited` on. The other kinds ignore it, so their colour
    // change has to come from drawFiltered. Children are drawn in list order, later ones over
    // earlier ones.
    void drawContent(const DisplayObject& object, const ColorTransform& inherited) {
        switch (object.kind()) {
        case SymbolKind::Clip:
            for (const auto& child : object.asClip()->children()) drawObject(*child, inherited);
            break;
        case SymbolKind::Button:
            // A button draws just the look it currently gives, and nothing when that is null.
            if (const DisplayObject* look = const_cast<DisplayObject&>(object).asButton()->look())
                drawObject(*look, inherited);
            break;
        case SymbolKind::Shape: drawShape(object.symbol().shape()); break;
        case SymbolKind::Bitmap: {
            const BitmapDef& def = object.symbol().bitmap();
            jsBitmap(def.file.c_str(), def.width, def.height);
            break;
        }
        case SymbolKind::Text: drawText(*const_cast<DisplayObject&>(object).asTextField()); break;
        case SymbolKind::Slider: {
            const Slider& slider = *const_cast<DisplayObject&>(object).asSlider();
            const SliderDef& def = slider.def();
            Rect box = slider.trackBox();
            double span = def.maximum - def.minimum;
            // The thumb's place along the track, from 0 to 1: with a range of 20 to 60, a value of
            // 30 gives 10 / 40 = 0.25. A range of zero length gives 0 instead of a division by
            // zero, and values outside the range stop at the ends.
            double fraction = span != 0 ? std::clamp((slider.value() - def.minimum) / span, 0.0, 1.0) : 0;
            jsSlider(box.x, box.y, box.width, box.height, fraction);
            break;
        }
        }
    }

    static void drawShape(const ShapeDef& shape) {
        for (const ShapeItem& item : shape.items) {
            if (!item.fill && !item.stroke) continue;
            const Rect& r = item.rect;
            switch (item.kind) {
            case ShapeItem::Kind::Rect:
                // The radius is held to half the shorter side: a 40 by 10 rectangle with a radius
                // of 8 is drawn with 5.
                jsRect(r.x, r.y, r.width, r.height, std::min({item.cornerRadius, r.width / 2, r.height / 2}));
                break;
            case ShapeItem::Kind::Ellipse:
                // This continues the loop over the items, not just the switch, so jsPaint is
                // skipped too and does not run without an outline of its own.
                if (r.width <= 0 || r.height <= 0) continue;
                jsEllipse(r.x, r.y, r.width, r.height);
                break;
            case ShapeItem::Kind::Path: jsPath(item.path.c_str()); break;
            }
            Rgba fill = item.fill.value_or(Rgba{}), stroke = item.stroke.value_or(Rgba{});
            // Absent colours are sent as placeholders beside a 0 flag. A stroke whose width is not
            // above 0 counts as absent.
            jsPaint(item.fill.has_value(), fill.r, fill.g, fill.b, fill.a, item.stroke && item.strokeWidth > 0,
                    stroke.r, stroke.g, stroke.b, stroke.a, item.strokeWidth);
        }
    }

    // An editable single-line field scrolls sideways, as on the desktop: its
    // offset follows the caret (rt::scrollToShow), and while its text is
    // wider than the box it is shown from that offset.
    static bool scrolls(const TextField& field) { return field.editable() && !field.def().multiline; }

    // Needs the field's current text and caret, and overwrites field.scroll. It starts from the
    // previous scroll, so the text stays put while the caret is already in view.
    static void keepCaretInView(TextField& field) {
        const TextDef& def = field.def();
        const std::string& text = field.text();
        // The offset is limited to the text and moved back to a character's start, so the page
        // never measures up to the middle of a UTF-8 sequence. This call also stores the width
        // that jsMeasuredWidth reads below.
        double caretX = jsMeasureCaret(text.c_str(), def.font.c_str(), def.size, def.bold,
                                       static_cast<int>(characterStart(text, std::min(field.caret, text.size()))));
        // The inset is taken off both sides: a field 100 wide shows 94 units of text.
        field.scroll = scrollToShow(field.scroll, caretX, jsMeasuredWidth(), def.width - 2 * kTextInset);
    }

    void drawText(TextField& field) {
        const TextDef& def = field.def();
        const std::string& text = field.text();
        bool focused = stage_.focusedField() == &field;
        // Has to come before jsText, which is given the scroll computed here. It runs whether or
        // not the field has the focus.
        if (scrolls(field)) keepCaretInView(field);
        int align = def.align == TextAlign::Center ? 1 : def.align == TextAlign::Right ? 2 : 0;
        // Byte offsets become the page's character offsets there.
        jsText(text.c_str(), def.font.c_str(), def.size, def.bold, def.color.r, def.color.g, def.color.b,
               def.color.a, align, def.width, def.height, def.multiline, def.background.has_value(),
               def.background ? packed(*def.background) : 0, def.border.has_value(),
               def.border ? packed(*def.border) : 0, focused, static_cast<int>(std::min(field.caret, text.size())),
               static_cast<int>(std::min(field.selectionStart, text.size())), scrolls(field) ? field.scroll : -1.0);
    }

    Stage& stage_;
};

}  // namespace

void drawStage(Stage& stage, int width, int height) {
    const Library& library = stage.library();
    // Guards the divisions below, and the comparisons also turn away NaN sizes.
    if (!(library.stageWidth > 0 && library.stageHeight > 0 && width > 0 && height > 0)) return;
    // The two scales are independent: a 500 by 400 stage on a 1000 by 400 canvas is stretched by 2
    // across and 1 down.
    jsBegin(width, height, library.background.r, library.background.g, library.background.b,
            width / library.stageWidth, height / library.stageHeight);
    Painter(stage).drawObject(stage.root(), ColorTransform{});
}

}  // namespace rt::web
