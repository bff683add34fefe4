// Every text of the default package as the drawing lays it out: whole in
// its box (the drawing cuts off what passes the box), and large enough to
// read on the stage.

#include <gtest/gtest.h>

#include <string>

#include "runtime/device/cairo_renderer.h"
#include "runtime/library.h"
#include "support/default_package.h"

namespace {

using Renderer = rt::device::CairoRenderer;

// Whether the text, laid out as drawn, lies inside its box: multiline text
// from the inset at the top, a single line centred in the box's height.
bool whole(Renderer& renderer, const rt::TextDef& def) {
    const Renderer::TextExtent size = renderer.textExtent(def, def.text);
    const double inner = def.width - 2 * Renderer::kTextInset;
    const double tall = def.multiline ? def.height - Renderer::kTextInset : def.height;
    return size.width <= inner + 0.5 && size.height <= tall + 0.5;
}

TEST(PackageTexts, EveryTextIsWholeInItsBox) {
    const rt::Library& library = test_support::defaultPackage();
    Renderer renderer;
    std::string cut;
    int texts = 0;
    for (const auto& [name, symbol] : library.symbols) {
        if (symbol.kind != rt::SymbolKind::Text) continue;
        const rt::TextDef& def = symbol.text();
        if (def.text.empty()) continue;
        ++texts;
        if (whole(renderer, def)) continue;
        const Renderer::TextExtent size = renderer.textExtent(def, def.text);
        cut += "\n  " + name + ": " + std::to_string(int(size.width)) + "x" + std::to_string(int(size.height)) +
               " in a box of " + std::to_string(int(def.width)) + "x" + std::to_string(int(def.height)) + ": \"" +
               def.text + "\"";
    }
    EXPECT_GT(texts, 500);
    EXPECT_TRUE(cut.empty()) << "texts cut off by their boxes:" << cut;
}

// A check that can fail: the same measure finds a text that does not fit.
TEST(PackageTexts, TheMeasureSeesACutText) {
    Renderer renderer;  // its layouts are kept per definition, so one each
    rt::TextDef low;
    low.text = "a sentence far too long for the small box it is given to stand in";
    low.size = 20;
    low.width = 200;
    low.height = 30;
    EXPECT_FALSE(whole(renderer, low));
    rt::TextDef tall = low;
    tall.height = 200;
    EXPECT_TRUE(whole(renderer, tall));
    rt::TextDef line = tall;
    line.multiline = false;
    EXPECT_FALSE(whole(renderer, line)) << "a single line does not wrap";
}

}  // namespace
