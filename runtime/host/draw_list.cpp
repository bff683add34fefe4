/*
 * Turns the stage's display tree into canvas calls. draw() fits the stage to the canvas and starts
 * at the root; object() applies transform, colour and alpha, then content() either goes back into
 * object() for what is nested or calls the painter for a shape, picture, text field or slider.
 * stage_ is set only while draw() runs, and the painters reach the diagnostics and the focused
 * field through it. Paths and pictures are kept across frames, paths under the address of their
 * ShapeItem, so an item must neither move nor change while the list lives.
 */
#include "runtime/host/draw_list.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "runtime/button.h"
#include "runtime/clip.h"
#include "runtime/draw_bounds.h"
#include "runtime/host/svg_path.h"
#include "runtime/path_shapes.h"
#include "runtime/quoted.h"
#include "runtime/slider.h"
#include "runtime/stage.h"
#include "runtime/text_editing.h"
#include "runtime/text_field.h"

namespace rt::host {

namespace {

// Extra room around what an object's bounds say, for strokes and for the
// antialiased edge, when it is drawn into a layer of its own.
constexpr double kBoundsPadding = 4;

// Grows the box on all four sides: 10 by 10 at (0, 0) becomes 18 by 18 at (-4, -4).
Rect padded(const Rect& box) {
    return Rect{box.x - kBoundsPadding, box.y - kBoundsPadding, box.width + 2 * kBoundsPadding,
                box.height + 2 * kBoundsPadding};
}

// Translation, then rotation (degrees, clockwise on the screen), then scale.
Affine matrixOf(const Transform2D& t) {
    double r = t.rotation * std::numbers::pi / 180.0;
    double c = std::cos(r), s = std::sin(r);
    // With scaleX 2, scaleY 1 and a rotation of 90, c is 0 and s is 1, so the first four numbers
    // are 0, 2, -1, 0: the object's x axis points down the screen at twice its length.
    return Affine{c * t.scaleX, s * t.scaleX, -s * t.scaleY, c * t.scaleY, t.x, t.y};
}

}  // namespace

void DrawList::draw(Stage& stage, Canvas& canvas, const Rect* region) {
    const Library& library = stage.library();
    int width = canvas.width(), height = canvas.height();
    if (width <= 0 || height <= 0) return;
    PixelRect pixels{0, 0, width, height};
    if (region && library.stageWidth > 0 && library.stageHeight > 0) {
        // Whole pixels: within them the drawing is the same as a whole one.
        double sx = width / library.stageWidth, sy = height / library.stageHeight;
        // Rounds outwards and clamps to the canvas. At 1.5 pixels a stage unit, a region from x 3
        // to 8 maps to 4.5 to 12 and takes pixels 4 up to 12, a width of 8.
        double x0 = std::floor(std::max(0.0, region->x * sx)), y0 = std::floor(std::max(0.0, region->y * sy));
        double x1 = std::ceil(std::min<double>(width, (region->x + region->width) * sx));
        double y1 = std::ceil(std::min<double>(height, (region->y + region->height) * sy));
        // A region wholly off the canvas leaves here, before beginFrame(), so no frame is begun
        // that endFrame() would not close.
        if (!(x1 > x0) || !(y1 > y0)) return;
        pixels = PixelRect{int(x0), int(y0), int(x1 - x0), int(y1 - y0)};
    }
    // Must come before coversStage(), which reads the stage through this pointer.
    stage_ = &stage;
    canvas.beginFrame(pixels);
    // Filling a full-HD frame costs more than half a millisecond: the
    // background is painted only when the content does not cover it anyway.
    if (!coversStage()) canvas.clear(library.background);
    if (library.stageWidth > 0 && library.stageHeight > 0) {
        canvas.transform(Affine::scaling(width / library.stageWidth, height / library.stageHeight));
        // Given in stage units, hence after the scaling; it cuts off whatever objects reach beyond
        // the stage.
        canvas.clipRect(Rect{0, 0, library.stageWidth, library.stageHeight});
        object(canvas, stage.root(), ColorTransform{});
    }
    canvas.endFrame();
    stage_ = nullptr;
}

// Whether the first thing drawn is an opaque box over the whole stage (a
// backdrop), so that the background would not show anywhere.
bool DrawList::coversStage() const {
    // Each doubtful case answers false, which costs at most a needless clear; a wrong true would
    // leave pixels that nobody paints.
    const Library& library = stage_->library();
    const auto& children = stage_->root().children();
    if (children.empty() || !stage_->root().colorTransform().isIdentity()) return false;
    const DisplayObject& first = *children.front();
    if (first.kind() != SymbolKind::Shape || !first.visible() || !first.colorTransform().isIdentity()) return false;
    Transform2D t = first.transform();
    // The corner arithmetic below holds only for an upright, unmirrored box: a negative scale
    // would swap its left and right edges.
    if (t.alpha < 1 || t.rotation != 0 || t.scaleX <= 0 || t.scaleY <= 0) return false;
    const ShapeDef& shape = first.symbol().shape();
    if (shape.items.empty()) return false;
    const ShapeItem& item = shape.items.front();
    if (item.kind != ShapeItem::Kind::Rect || item.cornerRadius > 0 || !item.fill || item.fill->a != 255) return false;
    double x0 = t.x + item.rect.x * t.scaleX, y0 = t.y + item.rect.y * t.scaleY;
    double x1 = x0 + item.rect.width * t.scaleX, y1 = y0 + item.rect.height * t.scaleY;
    // A 100 by 50 box placed at (-5, -5) with scale 2 reaches (195, 95): it covers a stage of 190
    // by 90, but not one 200 wide.
    return x0 <= 0 && y0 <= 0 && x1 >= library.stageWidth && y1 >= library.stageHeight;
}

void DrawList::object(Canvas& canvas, const DisplayObject& object, const ColorTransform& inherited) {
    if (!object.visible()) return;
    Transform2D t = object.transform();
    // Testing for "not above 0" also drops an alpha that is NaN.
    if (!(t.alpha > 0) || !usableTransform(t)) return;
    double alpha = std::min(t.alpha, 1.0);
    canvas.save();
    canvas.transform(matrixOf(t));
    // The object's own numbers first, then its ancestors'.
    ColorTransform combined = object.colorTransform().then(inherited);
    // When something below has a colour transform of its own, the combined one is not applied here
    // but handed down, to be composed with it. In a tinted clip holding a plain shape and a tinted
    // one, each shape thus gets its own colour layer.
    bool colorHere = !combined.isIdentity() && !hasColorBelow(object);
    if (colorHere || alpha < 1) {
        Rect box = drawBounds(object);
        if (!box.empty()) {
            canvas.beginLayer(padded(box), alpha, colorHere ? combined : ColorTransform{});
            // A colour the layer already applies is replaced by the identity here; passed on, it
            // would be applied a second time further down.
            content(canvas, object, colorHere ? ColorTransform{} : combined);
            canvas.endLayer();
        }
    } else {
        content(canvas, object, combined);
    }
    canvas.restore();
}

// `inherited` matters only to the kinds that hold other objects. The leaf painters take no colour,
// since object() has put it into a layer around them by then.
void DrawList::content(Canvas& canvas, const DisplayObject& object, const ColorTransform& inherited) {
    switch (object.kind()) {
    case SymbolKind::Clip:
        // Children are painted in list order, so later ones cover earlier ones.
        for (const auto& child : object.asClip()->children()) this->object(canvas, *child, inherited);
        break;
    case SymbolKind::Button:
        // A button with no look at the moment draws nothing.
        if (const DisplayObject* look = const_cast<DisplayObject&>(object).asButton()->look())
            this->object(canvas, *look, inherited);
        break;
    case SymbolKind::Shape:
        shape(canvas, object.symbol().shape());
        break;
    case SymbolKind::Bitmap:
        bitmap(canvas, object.symbol().bitmap());
        break;
    case SymbolKind::Text:
        text(canvas, *const_cast<DisplayObject&>(object).asTextField());
        break;
    case SymbolKind::Slider:
        slider(canvas, *const_cast<DisplayObject&>(object).asSlider());
        break;
    }
}

const Path& DrawList::pathOf(const ShapeItem& item) {
    auto it = paths_.find(&item);
    if (it != paths_.end()) return it->second;
    Path path;
    const Rect& r = item.rect;
    switch (item.kind) {
    case ShapeItem::Kind::Rect:
        path = roundedRectPath(r, item.cornerRadius);
        break;
    case ShapeItem::Kind::Ellipse:
        path = ellipsePath(r);
        break;
    case ShapeItem::Kind::Path:
        if (auto parsed = parseSvgPath(item.path)) path.segments = std::move(parsed).value();
        else
            stage_->services().diagnostics->warning("shape " + quoted(item.path) + ": " + parsed.error().message +
                                                    "; drawn as nothing");
        break;
    }
    // The empty path of a failed parse is stored too, so later frames find it and neither parse
    // nor warn again. The returned reference survives later insertions, as an unordered_map does
    // not move its elements when it grows.
    return paths_.emplace(&item, std::move(path)).first->second;
}

void DrawList::shape(Canvas& canvas, const ShapeDef& shape) {
    for (const ShapeItem& item : shape.items) {
        // Skipped before pathOf(), so the path of an item with neither fill nor stroke is not read
        // or reported.
        if (!item.fill && !item.stroke) continue;
        const Path& path = pathOf(item);
        if (path.empty()) continue;
        if (item.fill) canvas.fill(path, *item.fill);
        if (item.stroke && item.strokeWidth > 0)
            canvas.stroke(path, Stroke{*item.stroke, item.strokeWidth, LineCap::Butt, LineJoin::Round});
    }
}

const Image* DrawList::imageOf(const std::string& file) {
    auto it = pictures_.find(file);
    if (it == pictures_.end()) {
        Result<Image> decoded = images_.decode(file);
        if (!decoded)
            stage_->services().diagnostics->warning("picture " + quoted(file) + ": " + decoded.error().message +
                                                    "; drawn as nothing");
        // A failed decode is stored as an empty Image, which the return below turns into null on
        // this and every later call.
        it = pictures_.emplace(file, decoded ? std::move(decoded).value() : Image{}).first;
    }
    return it->second.empty() ? nullptr : &it->second;
}

void DrawList::bitmap(Canvas& canvas, const BitmapDef& def) {
    const Image* image = imageOf(def.file);
    if (!image) return;
    // Each side falls back to the picture's own size separately: a width of 50 and a height of 0
    // on a 200 by 80 picture draws it 50 by 80, not in proportion.
    canvas.drawImage(*image, def.width > 0 ? def.width : image->width, def.height > 0 ? def.height : image->height);
}

void DrawList::text(Canvas& canvas, const TextField& field) {
    const TextDef& def = field.def();
    canvas.save();
    Rect box{0, 0, def.width, def.height};
    if (def.background) canvas.fill(rectPath(box), *def.background);
    if (def.border) canvas.stroke(rectPath(box), Stroke{*def.border, 1, LineCap::Butt, LineJoin::Miter});
    // Set after the border, whose 1-wide stroke lies half outside the box and would lose that
    // half. It also precedes the translation below, since the box is in the field's own
    // coordinates.
    canvas.clipRect(box);

    const std::string& text = field.text();
    const TextLayout& layout = texts_.of(field);
    double ox, oy;
    TextLayouts::origin(field, layout, ox, oy);
    canvas.transform(Affine::translation(ox, oy));
    bool focused = stage_ && stage_->focusedField() == &field;
    std::size_t caret = characterStart(text, field.caret);
    std::size_t anchor = characterStart(text, field.selectionStart);
    // The anchor may lie after the caret: anchor 7 and caret 2 select from 2 to 7. The selection
    // is filled before the text so that the letters stay on top.
    if (focused && anchor != caret)
        for (const Rect& r : layout.selection(std::min(anchor, caret), std::max(anchor, caret)))
            canvas.fill(rectPath(r), kSelectionColor);
    std::string_view all = text;
    for (const TextLine& line : layout.lines)
        if (line.end > line.begin)
            canvas.drawText(layout.font, all.substr(line.begin, line.end - line.begin), line.x, line.baseline,
                            def.color);
    if (focused) {
        CaretBox at = layout.caret(caret);
        // Centred on the caret position: at x 10 it spans 9.25 to 10.75. A caret box without
        // height takes the font size of the field instead.
        canvas.fill(rectPath(Rect{at.x - kCaretWidth / 2, at.top, kCaretWidth, at.height > 0 ? at.height : def.size}),
                    def.color);
    }
    canvas.restore();
}

void DrawList::slider(Canvas& canvas, const Slider& slider) {
    Rect box = slider.trackBox();
    double mid = box.y + box.height / 2;
    double thumbX = box.x + slider.thumbX();
    Stroke track{SliderLook::kTrack, SliderLook::kTrackHeight, LineCap::Round, LineJoin::Round};
    canvas.stroke(linePath(box.x, mid, box.x + box.width, mid), track);
    // With the thumb at the left end there is no filled part, and the round caps of a zero-length
    // line could still leave a dot.
    if (thumbX > box.x) {
        track.color = SliderLook::kTrackFill;
        canvas.stroke(linePath(box.x, mid, thumbX, mid), track);
    }
    // The outline is 2 wide and centred on the circle's edge, so a radius 1 smaller makes its
    // outer edge end exactly at kThumbRadius.
    Path thumb = circlePath(thumbX, mid, Slider::kThumbRadius - 1);
    canvas.fill(thumb, SliderLook::kThumb);
    canvas.stroke(thumb, Stroke{SliderLook::kTrackFill, 2, LineCap::Butt, LineJoin::Miter});
}

}  // namespace rt::host
