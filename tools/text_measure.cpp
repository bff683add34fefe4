/*
 * Measures text with Pango and wraps it by those measurements: wrappedLines fills a line word by
 * word and asks measuredWidth whether the longer line still fits.
 */
#include "tools/text_measure.h"

#include <pango/pangocairo.h>

#include <sstream>

#include "runtime/library.h"

namespace build {

double measuredWidth(const std::string& text, double size, bool bold) {
    // The font map and context are made on the first call and kept for later ones; the layout and
    // font description are freed each time.
    static PangoFontMap* map = pango_cairo_font_map_new();
    static PangoContext* context = pango_font_map_create_context(map);
    PangoLayout* layout = pango_layout_new(context);
    PangoFontDescription* font = pango_font_description_new();
    pango_font_description_set_family(font, rt::TextDef{}.font.c_str());
    pango_font_description_set_weight(font, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    pango_layout_set_text(layout, text.c_str(), -1);
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    pango_font_description_free(font);
    g_object_unref(layout);
    return static_cast<double>(logical.width) / PANGO_SCALE;
}

int wrappedLines(const std::string& text, double size, bool bold, double width) {
    std::istringstream words(text);
    std::string line;
    int lines = 0;
    for (std::string word; words >> word;) {
        const std::string longer = line.empty() ? word : line + " " + word;
        // The whole line is measured, not the sum of its words. An empty line takes any word, so a
        // word wider than `width` gets a line of its own.
        if (!line.empty() && measuredWidth(longer, size, bold) > width) {
            ++lines;
            line = word;
        } else {
            line = longer;
        }
    }
    return lines + (line.empty() ? 0 : 1);
}

}  // namespace build
