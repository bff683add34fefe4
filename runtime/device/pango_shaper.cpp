/*
 * Shapes and measures text with Pango, on top of one cache of layouts. metrics, width and
 * caretPositions all take their layout from layout(), so text measured once is not shaped again
 * while its entry lasts. The cache owns the layouts: a returned pointer holds until a later miss
 * finds the cache full and empties it, so a caller that keeps one longer needs its own reference.
 */
#include "runtime/device/pango_shaper.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <string_view>
#include <tuple>

namespace rt::device {

namespace {

constexpr std::size_t kLayoutCacheLimit = 2048;

// Pango counts in fractions of a unit, PANGO_SCALE (1024) to one: 1536 becomes 1.5.
double units(int pango) { return static_cast<double>(pango) / PANGO_SCALE; }

// A run's layout is looked up on every line drawn: by views, so that the
// lookup allocates nothing.
struct RunKey {
    std::string family;
    double size;
    bool bold;
    std::string text;
};
// Borrows the caller's characters, so it serves for a lookup only and is never stored.
struct RunView {
    std::string_view family;
    double size;
    bool bold;
    std::string_view text;
};
struct RunOrder {
    using is_transparent = void;
    // Both overloads give the same tuple type, so a stored key and a view are ordered by the same
    // rule, which the map's mixed lookup depends on.
    static auto tie(const RunKey& k) { return std::tuple<std::string_view, double, bool, std::string_view>(k.family, k.size, k.bold, k.text); }
    static auto tie(const RunView& k) { return std::tuple<std::string_view, double, bool, std::string_view>(k.family, k.size, k.bold, k.text); }
    template <class A, class B>
    bool operator()(const A& a, const B& b) const { return tie(a) < tie(b); }
};

}  // namespace

struct PangoShaper::Impl {
    PangoContext* context = nullptr;
    std::map<RunKey, PangoLayout*, RunOrder> layouts;
    // Kept apart from the layouts: clear() leaves these values in place, as they hold no pointer
    // into a layout.
    std::map<std::tuple<std::string, double, bool>, FontMetrics> metrics;

    Impl() {
        context = pango_font_map_create_context(pango_cairo_font_map_get_default());
        // Unhinted metrics: a layout is the same at every scale, so one
        // layout serves every window size and is drawn crisp at each.
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        // The context takes its own copy, so the options can be destroyed right after. They must
        // be set before the first layout, which is shaped with them.
        pango_cairo_context_set_font_options(context, options);
        cairo_font_options_destroy(options);
    }
    ~Impl() {
        clear();
        g_object_unref(context);
    }
    void clear() {
        for (auto& [key, layout] : layouts) g_object_unref(layout);
        layouts.clear();
    }
};

PangoShaper::PangoShaper() : impl_(std::make_unique<Impl>()) {}
PangoShaper::~PangoShaper() = default;

// Finds or makes the layout for this exact family, size, weight and text. The owning key is built
// only on a miss. A full cache is dropped whole, with no record of which entries were used last.
PangoLayout* PangoShaper::layout(const Font& font, std::string_view text) {
    auto it = impl_->layouts.find(RunView{font.family, font.size, font.bold, text});
    if (it != impl_->layouts.end()) return it->second;
    RunKey key{font.family, font.size, font.bold, std::string(text)};
    if (impl_->layouts.size() >= kLayoutCacheLimit) impl_->clear();
    PangoLayout* layout = pango_layout_new(impl_->context);
    PangoFontDescription* description = pango_font_description_new();
    pango_font_description_set_family(description, font.family.c_str());
    pango_font_description_set_weight(description, font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    // An absolute size is not scaled by the screen's resolution: 24 becomes 24 * 1024 = 24576.
    // Sizes below 1 are shaped as 1.
    pango_font_description_set_absolute_size(description, std::max(1.0, font.size) * PANGO_SCALE);
    pango_layout_set_font_description(layout, description);
    pango_font_description_free(description);
    pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
    // Line breaks in the text do not start a new line, so the one-line measurements hold.
    pango_layout_set_single_paragraph_mode(layout, TRUE);
    impl_->layouts.emplace(std::move(key), layout);
    return layout;
}

FontMetrics PangoShaper::metrics(const Font& font) {
    auto key = std::make_tuple(font.family, font.size, font.bold);
    auto it = impl_->metrics.find(key);
    if (it != impl_->metrics.end()) return it->second;
    // A line's own extents, as Pango sets one: the height its lines are
    // apart, and where the baseline falls in it.
    PangoLayout* line = layout(font, "Ag");
    PangoRectangle logical;
    pango_layout_get_extents(line, nullptr, &logical);
    double ascent = units(pango_layout_get_baseline(line));
    // The second value is what remains of the line below the baseline: a height of 20 with the
    // baseline at 15.5 gives 4.5.
    FontMetrics m{ascent, units(logical.height) - ascent};
    impl_->metrics.emplace(key, m);
    return m;
}

double PangoShaper::width(const Font& font, std::string_view text) {
    PangoRectangle logical;
    pango_layout_get_extents(layout(font, text), nullptr, &logical);
    return units(logical.width);
}

// Gives one x for each byte offset, plus one for the end. With "a" 8 wide and a two-byte letter 7
// wide, the clusters and the end fill in 0, 8, -1, 15, and the last pass turns that into 0, 8, 8,
// 15.
std::vector<double> PangoShaper::caretPositions(const Font& font, std::string_view text) {
    std::vector<double> xs(text.size() + 1, -1);
    PangoLayout* line = layout(font, text);
    PangoLayoutIter* it = pango_layout_get_iter(line);
    do {
        int index = pango_layout_iter_get_index(it);
        PangoRectangle logical;
        pango_layout_iter_get_cluster_extents(it, nullptr, &logical);
        // For empty text the iterator still gives one cluster, at index 0; the bound keeps it from
        // being taken for a character.
        if (index >= 0 && static_cast<std::size_t>(index) < text.size()) xs[index] = units(logical.x);
    } while (pango_layout_iter_next_cluster(it));
    pango_layout_iter_free(it);
    xs[text.size()] = width(font, text);
    // Bytes inside a character or a cluster stand where it begins; the
    // positions never fall.
    double last = 0;
    for (double& x : xs) {
        if (x < 0) x = last;
        x = std::max(x, last);
        last = x;
    }
    return xs;
}

}  // namespace rt::device
