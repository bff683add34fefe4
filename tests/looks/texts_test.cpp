// Every text of the default package as the drawing lays it out: whole in
// its box (the drawing cuts off what passes the box), and large enough to
// read on the stage.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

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

// Read on a phone: at 740x360 CSS px a stage unit is half a CSS px, so no
// text is under 22 units (11 CSS px) and the lesson line is 32 (16 CSS px).
TEST(PackageTexts, EveryTextIsAtLeast22PxAndTheLessonLine32) {
    const rt::Library& library = test_support::defaultPackage();
    ASSERT_EQ(library.stageWidth, 1280);
    std::string small;
    for (const auto& [name, symbol] : library.symbols) {
        if (symbol.kind != rt::SymbolKind::Text || symbol.text().text.empty()) continue;
        if (symbol.text().size < 22) small += "\n  " + name + ": " + std::to_string(symbol.text().size) + " px";
    }
    EXPECT_TRUE(small.empty()) << "texts under 22 px:" << small;
    for (int k = 1; k <= 280; ++k) {
        const rt::SymbolDef* line = library.find("lineText" + std::to_string(k));
        ASSERT_TRUE(line) << k;
        EXPECT_GE(line->text().size, 32) << k;
    }
}

// conver1 is left on another lesson's card by a step back into lesson 1 or
// the run on from lesson 10: each card says whose it is.
TEST(PackageTexts, EveryConver1CardNamesItsLesson) {
    const rt::Library& library = test_support::defaultPackage();
    const rt::SymbolDef* conver = library.find("conver1");
    ASSERT_TRUE(conver);
    const rt::ClipDef& clip = conver->clip();
    ASSERT_EQ(clip.labels.size(), 10u);
    for (int lesson = 1; lesson <= 10; ++lesson) {
        SCOPED_TRACE(lesson);
        const int frame = clip.labels.at(lesson <= 6 ? "L" + std::to_string(lesson) : "l" + std::to_string(lesson));
        std::vector<std::string> shown;
        for (const rt::Placement& p : clip.children) {
            const rt::SymbolDef* s = library.find(p.symbol);
            if (p.firstFrame <= frame && frame <= p.lastFrame && s && s->kind == rt::SymbolKind::Text)
                shown.push_back(s->text().text);
        }
        const std::string name = "Lesson " + std::to_string(lesson);
        EXPECT_EQ(std::count(shown.begin(), shown.end(), name), 1) << "the card shows no \"" << name << "\"";
    }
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
