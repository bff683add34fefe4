#include "runtime/device/cairo_renderer.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/button.h"
#include "runtime/clip.h"
#include "runtime/color_filter.h"
#include "runtime/host/svg_path.h"
#include "runtime/quoted.h"
#include "runtime/slider.h"
#include "runtime/stage.h"
#include "runtime/draw_bounds.h"
#include "runtime/text_editing.h"
#include "runtime/text_field.h"

namespace rt::device {

namespace {

// The slider's own look: a thin track along the middle of its box, the part
// up to the thumb filled, a round thumb.
constexpr double kTrackHeight = 4;
constexpr Rgba kTrackColor{184, 184, 184, 255};
constexpr Rgba kTrackFillColor{58, 111, 216, 255};
constexpr Rgba kThumbColor{255, 255, 255, 255};
constexpr Rgba kSelectionColor{153, 194, 255, 255};
constexpr double kCaretWidth = 1.5;
// Extra room around what an object's bounds say, for strokes and for the
// antialiased edge, when it is drawn into an image of its own.
constexpr double kBoundsPadding = 4;
constexpr std::size_t kLayoutCacheLimit = 1024;

void setColor(cairo_t* cr, const Rgba& c) {
    cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0);
}

}  // namespace

struct CairoRenderer::Impl {
    PangoContext* pango = nullptr;
    std::map<std::pair<const TextDef*, std::string>, PangoLayout*> layouts;
    std::unordered_map<std::string, cairo_surface_t*> bitmaps;
    std::unordered_map<const ShapeItem*, std::vector<PathSegment>> paths;
    Stage* stage = nullptr;
    int targetWidth = 0, targetHeight = 0;

    Impl() {
        pango = pango_font_map_create_context(pango_cairo_font_map_get_default());
        // Unhinted metrics: a layout is the same at every scale, so one
        // layout serves every window size and is drawn crisp at each.
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        pango_cairo_context_set_font_options(pango, options);
        cairo_font_options_destroy(options);
    }
    ~Impl() {
        clearLayouts();
        for (auto& [file, surface] : bitmaps)
            if (surface) cairo_surface_destroy(surface);
        g_object_unref(pango);
    }
    void clearLayouts() {
        for (auto& [key, layout] : layouts) g_object_unref(layout);
        layouts.clear();
    }

    PangoLayout* layoutFor(const TextDef& def, const std::string& text) {
        auto key = std::make_pair(&def, text);
        auto it = layouts.find(key);
        if (it != layouts.end()) return it->second;
        if (layouts.size() >= kLayoutCacheLimit) clearLayouts();
        PangoLayout* layout = pango_layout_new(pango);
        PangoFontDescription* font = pango_font_description_new();
        pango_font_description_set_family(font, def.font.c_str());
        pango_font_description_set_weight(font, def.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
        pango_font_description_set_absolute_size(font, std::max(1.0, def.size) * PANGO_SCALE);
        pango_layout_set_font_description(layout, font);
        pango_font_description_free(font);
        pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
        if (def.multiline) {
            double inner = std::max(1.0, def.width - 2 * kTextInset);
            pango_layout_set_width(layout, static_cast<int>(inner * PANGO_SCALE));
            pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
            pango_layout_set_alignment(layout, def.align == TextAlign::Center  ? PANGO_ALIGN_CENTER
                                               : def.align == TextAlign::Right ? PANGO_ALIGN_RIGHT
                                                                               : PANGO_ALIGN_LEFT);
        } else {
            pango_layout_set_single_paragraph_mode(layout, TRUE);
        }
        layouts.emplace(std::move(key), layout);
        return layout;
    }

    // Where the layout's top-left corner goes in the field's box: multiline
    // text from the top, a single line centred in the box's height and
    // aligned along it.
    static void textOrigin(const TextDef& def, PangoLayout* layout, double& x, double& y) {
        x = y = kTextInset;
        if (def.multiline) return;
        PangoRectangle logical;
        pango_layout_get_extents(layout, nullptr, &logical);
        double w = static_cast<double>(logical.width) / PANGO_SCALE;
        double h = static_cast<double>(logical.height) / PANGO_SCALE;
        double inner = def.width - 2 * kTextInset;
        if (def.align == TextAlign::Center) x += (inner - w) / 2;
        if (def.align == TextAlign::Right) x += inner - w;
        y = (def.height - h) / 2;
    }

    // An editable single-line field scrolls sideways: while its text is
    // wider than the box it is shown from its scroll offset, whatever its
    // alignment, and the offset follows the caret.
    static bool scrolls(const TextField& field) { return field.editable() && !field.def().multiline; }

    static double layoutWidth(PangoLayout* layout) {
        PangoRectangle logical;
        pango_layout_get_extents(layout, nullptr, &logical);
        return static_cast<double>(logical.width) / PANGO_SCALE;
    }

    static void fieldOrigin(const TextField& field, PangoLayout* layout, double& x, double& y) {
        textOrigin(field.def(), layout, x, y);
        if (scrolls(field) && layoutWidth(layout) > field.def().width - 2 * kTextInset) x = kTextInset - field.scroll;
    }

    static void keepCaretInView(TextField& field, PangoLayout* layout) {
        if (!scrolls(field)) return;
        PangoRectangle strong;
        pango_layout_get_cursor_pos(layout, static_cast<int>(characterStart(field.text(), field.caret)), &strong,
                                    nullptr);
        field.scroll = scrollToShow(field.scroll, static_cast<double>(strong.x) / PANGO_SCALE, layoutWidth(layout),
                                    field.def().width - 2 * kTextInset);
    }

    // Through the run's diagnostics, once per picture or shape (both are
    // kept, drawn or not).
    void say(const std::string& message) { stage->services().diagnostics->warning(message); }

    cairo_surface_t* bitmapFor(const std::string& file) {
        auto it = bitmaps.find(file);
        if (it != bitmaps.end()) return it->second;
        cairo_surface_t* surface = cairo_image_surface_create_from_png(file.c_str());
        if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
            say("picture " + quoted(file) + ": " + cairo_status_to_string(cairo_surface_status(surface)) +
                "; drawn as nothing");
            cairo_surface_destroy(surface);
            surface = nullptr;
        }
        bitmaps.emplace(file, surface);
        return surface;
    }

    const std::vector<PathSegment>& pathFor(const ShapeItem& item) {
        auto it = paths.find(&item);
        if (it != paths.end()) return it->second;
        auto parsed = host::parseSvgPath(item.path);
        std::vector<PathSegment> segments;
        if (parsed) segments = std::move(parsed).value();
        else say("shape " + quoted(item.path) + ": " + parsed.error().message + "; drawn as nothing");
        return paths.emplace(&item, std::move(segments)).first->second;
    }

    // Whether the first thing drawn is an opaque box over the whole stage (a
    // backdrop), so that the background would not show anywhere.
    static bool coversStage(Stage& stage) {
        const Library& library = stage.library();
        const auto& children = stage.root().children();
        if (children.empty() || !stage.root().colorTransform().isIdentity()) return false;
        const DisplayObject& first = *children.front();
        if (first.kind() != SymbolKind::Shape || !first.visible() || !first.colorTransform().isIdentity()) return false;
        Transform2D t = first.transform();
        if (t.alpha < 1 || t.rotation != 0 || t.scaleX <= 0 || t.scaleY <= 0) return false;
        const ShapeDef& shape = first.symbol().shape();
        if (shape.items.empty()) return false;
        const ShapeItem& item = shape.items.front();
        if (item.kind != ShapeItem::Kind::Rect || item.cornerRadius > 0 || !item.fill || item.fill->a != 255) return false;
        double x0 = t.x + item.rect.x * t.scaleX, y0 = t.y + item.rect.y * t.scaleY;
        double x1 = x0 + item.rect.width * t.scaleX, y1 = y0 + item.rect.height * t.scaleY;
        return x0 <= 0 && y0 <= 0 && x1 >= library.stageWidth && y1 >= library.stageHeight;
    }

    // --- the display list -----------------------------------------------------

    void drawObject(cairo_t* cr, const DisplayObject& object, const ColorTransform& inherited) {
        if (!object.visible()) return;
        Transform2D t = object.transform();
        if (!(t.alpha > 0) || !usableTransform(t)) return;
        double alpha = std::min(t.alpha, 1.0);
        cairo_save(cr);
        cairo_translate(cr, t.x, t.y);
        cairo_rotate(cr, t.rotation * std::numbers::pi / 180.0);
        cairo_scale(cr, t.scaleX, t.scaleY);
        // The object's own numbers first, then its ancestors'.
        ColorTransform combined = object.colorTransform().then(inherited);
        if (!combined.isIdentity() && !hasColorBelow(object)) {
            drawFiltered(cr, object, combined, alpha);
        } else if (alpha < 1) {
            if (clipTo(cr, drawBounds(object))) {
                cairo_push_group(cr);
                drawContent(cr, object, combined);
                cairo_pop_group_to_source(cr);
                cairo_paint_with_alpha(cr, alpha);
            }
        } else {
            drawContent(cr, object, combined);
        }
        cairo_restore(cr);
    }

    // Narrows the clip to a box of user space; false when nothing of it shows.
    static bool clipTo(cairo_t* cr, const Rect& box) {
        if (box.empty()) return false;
        cairo_rectangle(cr, box.x - kBoundsPadding, box.y - kBoundsPadding, box.width + 2 * kBoundsPadding,
                        box.height + 2 * kBoundsPadding);
        cairo_clip(cr);
        double x0, y0, x1, y1;
        cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
        return x1 > x0 && y1 > y0;
    }

    void drawFiltered(cairo_t* cr, const DisplayObject& object, const ColorTransform& color, double alpha) {
        Rect box = drawBounds(object);
        if (box.empty()) return;
        // The box in device pixels, within the target.
        double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
        for (double cx : {box.x - kBoundsPadding, box.x + box.width + kBoundsPadding})
            for (double cy : {box.y - kBoundsPadding, box.y + box.height + kBoundsPadding}) {
                double dx = cx, dy = cy;
                cairo_user_to_device(cr, &dx, &dy);
                x0 = std::min(x0, dx);
                y0 = std::min(y0, dy);
                x1 = std::max(x1, dx);
                y1 = std::max(y1, dy);
            }
        int ix0 = std::max(0, static_cast<int>(std::floor(x0)));
        int iy0 = std::max(0, static_cast<int>(std::floor(y0)));
        int ix1 = std::min(targetWidth, static_cast<int>(std::ceil(x1)));
        int iy1 = std::min(targetHeight, static_cast<int>(std::ceil(y1)));
        if (ix1 <= ix0 || iy1 <= iy0) return;

        cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, ix1 - ix0, iy1 - iy0);
        cairo_t* sub = cairo_create(image);
        cairo_set_antialias(sub, cairo_get_antialias(cr));
        cairo_matrix_t m;
        cairo_get_matrix(cr, &m);
        m.x0 -= ix0;
        m.y0 -= iy0;
        cairo_set_matrix(sub, &m);
        drawContent(sub, object, ColorTransform{});
        cairo_destroy(sub);
        cairo_surface_flush(image);
        applyColorTransform(cairo_image_surface_get_data(image), ix1 - ix0, iy1 - iy0,
                            cairo_image_surface_get_stride(image), color);
        cairo_surface_mark_dirty(image);

        cairo_save(cr);
        cairo_identity_matrix(cr);
        cairo_set_source_surface(cr, image, ix0, iy0);
        if (alpha < 1) cairo_paint_with_alpha(cr, alpha);
        else cairo_paint(cr);
        cairo_restore(cr);
        cairo_surface_destroy(image);
    }

    void drawContent(cairo_t* cr, const DisplayObject& object, const ColorTransform& inherited) {
        switch (object.kind()) {
        case SymbolKind::Clip:
            for (const auto& child : object.asClip()->children()) drawObject(cr, *child, inherited);
            break;
        case SymbolKind::Button:
            if (const DisplayObject* look = const_cast<DisplayObject&>(object).asButton()->look())
                drawObject(cr, *look, inherited);
            break;
        case SymbolKind::Shape:
            drawShape(cr, object.symbol().shape());
            break;
        case SymbolKind::Bitmap:
            drawBitmap(cr, object.symbol().bitmap());
            break;
        case SymbolKind::Text:
            drawText(cr, *const_cast<DisplayObject&>(object).asTextField());
            break;
        case SymbolKind::Slider:
            drawSlider(cr, *const_cast<DisplayObject&>(object).asSlider());
            break;
        }
    }

    void drawShape(cairo_t* cr, const ShapeDef& shape) {
        for (const ShapeItem& item : shape.items) {
            if (!item.fill && !item.stroke) continue;
            cairo_new_path(cr);
            const Rect& r = item.rect;
            switch (item.kind) {
            case ShapeItem::Kind::Rect: {
                double radius = std::min({item.cornerRadius, r.width / 2, r.height / 2});
                if (radius > 0) {
                    constexpr double q = std::numbers::pi / 2;
                    cairo_new_sub_path(cr);
                    cairo_arc(cr, r.x + r.width - radius, r.y + radius, radius, -q, 0);
                    cairo_arc(cr, r.x + r.width - radius, r.y + r.height - radius, radius, 0, q);
                    cairo_arc(cr, r.x + radius, r.y + r.height - radius, radius, q, 2 * q);
                    cairo_arc(cr, r.x + radius, r.y + radius, radius, 2 * q, 3 * q);
                    cairo_close_path(cr);
                } else {
                    cairo_rectangle(cr, r.x, r.y, r.width, r.height);
                }
                break;
            }
            case ShapeItem::Kind::Ellipse:
                if (r.width <= 0 || r.height <= 0) continue;
                cairo_save(cr);
                cairo_translate(cr, r.x + r.width / 2, r.y + r.height / 2);
                cairo_scale(cr, r.width / 2, r.height / 2);
                cairo_arc(cr, 0, 0, 1, 0, 2 * std::numbers::pi);
                cairo_restore(cr);
                break;
            case ShapeItem::Kind::Path:
                for (const PathSegment& s : pathFor(item)) {
                    switch (s.kind) {
                    case PathSegment::Kind::Move: cairo_move_to(cr, s.x3, s.y3); break;
                    case PathSegment::Kind::Line: cairo_line_to(cr, s.x3, s.y3); break;
                    case PathSegment::Kind::Cubic: cairo_curve_to(cr, s.x1, s.y1, s.x2, s.y2, s.x3, s.y3); break;
                    case PathSegment::Kind::Close: cairo_close_path(cr); break;
                    }
                }
                break;
            }
            if (item.fill) {
                setColor(cr, *item.fill);
                cairo_fill_preserve(cr);
            }
            if (item.stroke && item.strokeWidth > 0) {
                setColor(cr, *item.stroke);
                cairo_set_line_width(cr, item.strokeWidth);
                cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
                cairo_stroke_preserve(cr);
            }
            cairo_new_path(cr);
        }
    }

    void drawBitmap(cairo_t* cr, const BitmapDef& def) {
        cairo_surface_t* surface = bitmapFor(def.file);
        if (!surface) return;
        int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
        if (w <= 0 || h <= 0) return;
        double sx = def.width > 0 ? def.width / w : 1, sy = def.height > 0 ? def.height / h : 1;
        cairo_save(cr);
        cairo_scale(cr, sx, sy);
        cairo_set_source_surface(cr, surface, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        // Edge pixels are stretched out, not faded into nothing.
        cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
        cairo_rectangle(cr, 0, 0, w, h);
        cairo_fill(cr);
        cairo_restore(cr);
    }

    void drawText(cairo_t* cr, TextField& field) {
        const TextDef& def = field.def();
        cairo_save(cr);
        cairo_rectangle(cr, 0, 0, def.width, def.height);
        if (def.background) {
            setColor(cr, *def.background);
            cairo_fill_preserve(cr);
        }
        if (def.border) {
            setColor(cr, *def.border);
            cairo_set_line_width(cr, 1);
            cairo_stroke_preserve(cr);
        }
        cairo_clip(cr);

        const std::string& text = field.text();
        PangoLayout* layout = layoutFor(def, text);
        keepCaretInView(field, layout);
        double ox, oy;
        fieldOrigin(field, layout, ox, oy);
        cairo_translate(cr, ox, oy);
        bool focused = stage && stage->focusedField() == &field;
        std::size_t caret = characterStart(text, field.caret);
        std::size_t anchor = characterStart(text, field.selectionStart);
        if (focused && anchor != caret) drawSelection(cr, layout, std::min(anchor, caret), std::max(anchor, caret));
        setColor(cr, def.color);
        pango_cairo_show_layout(cr, layout);
        if (focused) {
            PangoRectangle strong;
            pango_layout_get_cursor_pos(layout, static_cast<int>(caret), &strong, nullptr);
            double x = static_cast<double>(strong.x) / PANGO_SCALE;
            double y = static_cast<double>(strong.y) / PANGO_SCALE;
            double h = static_cast<double>(strong.height) / PANGO_SCALE;
            cairo_rectangle(cr, x - kCaretWidth / 2, y, kCaretWidth, h > 0 ? h : def.size);
            cairo_fill(cr);
        }
        cairo_restore(cr);
    }

    static void drawSelection(cairo_t* cr, PangoLayout* layout, std::size_t from, std::size_t to) {
        setColor(cr, kSelectionColor);
        PangoLayoutIter* it = pango_layout_get_iter(layout);
        do {
            PangoLayoutLine* line = pango_layout_iter_get_line_readonly(it);
            int top, bottom;
            pango_layout_iter_get_line_yrange(it, &top, &bottom);
            PangoRectangle lineBox;
            pango_layout_iter_get_line_extents(it, nullptr, &lineBox);
            int* ranges = nullptr;
            int count = 0;
            pango_layout_line_get_x_ranges(line, static_cast<int>(from), static_cast<int>(to), &ranges, &count);
            for (int i = 0; i < count; ++i) {
                double x0 = static_cast<double>(ranges[2 * i]) / PANGO_SCALE;
                double x1 = static_cast<double>(ranges[2 * i + 1]) / PANGO_SCALE;
                cairo_rectangle(cr, x0, static_cast<double>(top) / PANGO_SCALE, x1 - x0,
                                static_cast<double>(bottom - top) / PANGO_SCALE);
            }
            g_free(ranges);
        } while (pango_layout_iter_next_line(it));
        pango_layout_iter_free(it);
        cairo_fill(cr);
    }

    static void drawSlider(cairo_t* cr, const Slider& slider) {
        Rect box = slider.trackBox();
        double mid = box.y + box.height / 2;
        double thumbX = box.x + slider.thumbX();
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_width(cr, kTrackHeight);
        setColor(cr, kTrackColor);
        cairo_move_to(cr, box.x, mid);
        cairo_line_to(cr, box.x + box.width, mid);
        cairo_stroke(cr);
        if (thumbX > box.x) {
            setColor(cr, kTrackFillColor);
            cairo_move_to(cr, box.x, mid);
            cairo_line_to(cr, thumbX, mid);
            cairo_stroke(cr);
        }
        cairo_arc(cr, thumbX, mid, Slider::kThumbRadius - 1, 0, 2 * std::numbers::pi);
        setColor(cr, kThumbColor);
        cairo_fill_preserve(cr);
        setColor(cr, kTrackFillColor);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
};

CairoRenderer::CairoRenderer() : impl_(std::make_unique<Impl>()) {}
CairoRenderer::~CairoRenderer() = default;

void CairoRenderer::draw(Stage& stage, const PixelFrame& frame) { drawRegion(stage, frame, Rect{}); }

void CairoRenderer::drawRegion(Stage& stage, const PixelFrame& frame, const Rect& region) {
    if (!frame.data || frame.width <= 0 || frame.height <= 0) return;
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        frame.data, frame.opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32, frame.width, frame.height, frame.stride);
    cairo_t* cr = cairo_create(surface);
    draw(stage, cr, frame.width, frame.height, region.empty() ? nullptr : &region);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
}

void CairoRenderer::draw(Stage& stage, cairo_t* target, int width, int height, const Rect* region) {
    Impl& m = *impl_;
    m.stage = &stage;
    m.targetWidth = width;
    m.targetHeight = height;
    const Library& library = stage.library();
    cairo_save(target);
    cairo_identity_matrix(target);
    cairo_reset_clip(target);
    if (region && library.stageWidth > 0 && library.stageHeight > 0) {
        // Whole pixels: within them the drawing is the same as a whole one.
        double sx = width / library.stageWidth, sy = height / library.stageHeight;
        double x0 = std::floor(std::max(0.0, region->x * sx)), y0 = std::floor(std::max(0.0, region->y * sy));
        double x1 = std::ceil(std::min<double>(width, (region->x + region->width) * sx));
        double y1 = std::ceil(std::min<double>(height, (region->y + region->height) * sy));
        if (!(x1 > x0) || !(y1 > y0)) {
            cairo_restore(target);
            m.stage = nullptr;
            return;
        }
        cairo_rectangle(target, x0, y0, x1 - x0, y1 - y0);
        cairo_clip(target);
    }
    // Shape edges with 4x4 coverage: indistinguishable from the finer
    // default at screen sizes, and it spares a fifth of a full-HD frame.
    // Text keeps its own antialiasing.
    cairo_set_antialias(target, CAIRO_ANTIALIAS_FAST);
    // Filling a full-HD frame costs more than half a millisecond: the
    // background is painted only when the content does not cover it anyway.
    if (!m.coversStage(stage)) {
        cairo_set_operator(target, CAIRO_OPERATOR_SOURCE);
        Rgba background = library.background;
        background.a = 255;  // the stage is opaque
        setColor(target, background);
        cairo_paint(target);
        cairo_set_operator(target, CAIRO_OPERATOR_OVER);
    }
    if (library.stageWidth > 0 && library.stageHeight > 0 && width > 0 && height > 0) {
        cairo_scale(target, width / library.stageWidth, height / library.stageHeight);
        cairo_rectangle(target, 0, 0, library.stageWidth, library.stageHeight);
        cairo_clip(target);
        m.drawObject(target, stage.root(), ColorTransform{});
    }
    cairo_restore(target);
    m.stage = nullptr;
}

CairoRenderer::TextExtent CairoRenderer::textExtent(const TextDef& def, const std::string& text) {
    PangoRectangle logical;
    pango_layout_get_extents(impl_->layoutFor(def, text), nullptr, &logical);
    return {static_cast<double>(logical.width) / PANGO_SCALE, static_cast<double>(logical.height) / PANGO_SCALE};
}

std::size_t CairoRenderer::caretAt(const TextField& field, double localX, double localY) {
    const std::string& text = field.text();
    PangoLayout* layout = impl_->layoutFor(field.def(), text);
    double ox, oy;
    Impl::fieldOrigin(field, layout, ox, oy);
    int index = 0, trailing = 0;
    pango_layout_xy_to_index(layout, static_cast<int>((localX - ox) * PANGO_SCALE),
                             static_cast<int>((localY - oy) * PANGO_SCALE), &index, &trailing);
    std::size_t at = std::min<std::size_t>(static_cast<std::size_t>(std::max(index, 0)), text.size());
    // `trailing` counts characters past the index: the tap fell on the
    // character's far half.
    for (int k = 0; k < trailing && at < text.size(); ++k) at = nextCharacter(text, at);
    return at;
}

}  // namespace rt::device
