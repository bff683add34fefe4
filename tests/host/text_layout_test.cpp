// The text layout, on the headless shaper (every character half the
// font's size wide, lines 1.0 of it apart): where lines break, how they
// align, where the caret and the selection stand, what a tap picks, and the
// sideways scroll of an editable line.

#include "runtime/host/text_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/headless/headless_backends.h"
#include "runtime/text_field.h"
#include "tests/runtime/fixture.h"

namespace {

using rt::host::kTextInset;
using rt::host::layOut;

// Size 10: each character 5 wide, lines 10 apart; an inner width of 50 holds
// ten characters.
rt::TextDef box(double inner, bool multiline = true, rt::TextAlign align = rt::TextAlign::Left) {
    rt::TextDef def;
    def.size = 10;
    // The inset is added on both sides, so the width left for text is exactly `inner`: box(50)
    // leaves room for ten characters of 5.
    def.width = inner + 2 * kTextInset;
    def.height = 40;
    def.multiline = multiline;
    def.align = align;
    return def;
}

// Cuts the text by each line's byte range, end excluded. Spaces at a wrap stay with the line
// before it, while a newline falls between two ranges and shows up in neither.
std::vector<std::string> lines(const rt::host::TextLayout& layout, const std::string& text) {
    std::vector<std::string> out;
    for (const rt::host::TextLine& line : layout.lines) out.push_back(text.substr(line.begin, line.end - line.begin));
    return out;
}

TEST(TextLayout, WrapsAfterSpacesOrBetweenCharactersOfAWordTooLongAndAtEveryNewline) {
    rt::HeadlessShaper shaper;
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    };
    // "three four" is ten characters, 50 wide, and just fits; "one two three" would be 65, so the
    // break falls after "two ". The accented case counts characters, not bytes: its first line is
    // 12 bytes but ten characters. Empty text still gives one line, and a final newline opens an
    // empty one.
    for (const Case& c : {
             Case{"short", {"short"}},
             Case{"", {""}},
             Case{"one two three four", {"one two ", "three four"}},
             Case{"abcdefghijklmnop", {"abcdefghij", "klmnop"}},
             Case{"ab\ncd\n", {"ab", "cd", ""}},
             Case{"hello     world", {"hello     ", "world"}},
             Case{"caf\xC3\xA9 caf\xC3\xA9 caf\xC3\xA9", {"caf\xC3\xA9 caf\xC3\xA9 ", "caf\xC3\xA9"}},
         }) {
        SCOPED_TRACE(c.text);
        rt::host::TextLayout layout = layOut(box(50), c.text, shaper);
        EXPECT_EQ(lines(layout, c.text), c.lines);
        // Empty lines count in full: "ab\ncd\n" is 30 high and "" is 10.
        EXPECT_DOUBLE_EQ(layout.height, 10.0 * static_cast<double>(c.lines.size()));
        for (std::size_t i = 0; i < layout.lines.size(); ++i) {
            EXPECT_DOUBLE_EQ(layout.lines[i].top, 10.0 * static_cast<double>(i));
            EXPECT_DOUBLE_EQ(layout.lines[i].baseline, layout.lines[i].top + 8);
            EXPECT_LE(layout.lines[i].width, 50) << "spaces at a line's end hang past it";
        }
    }
}

TEST(TextLayout, EachLineIsAlignedOnItsOwnAndASingleLineIsNeverBroken) {
    rt::HeadlessShaper shaper;
    const std::string text = "aaaa bb";  // "aaaa " then "bb" in 30
    struct Case {
        rt::TextAlign align;
        double first, second;
    };
    // The space that ends "aaaa " is left out of the alignment: the line counts as 20 wide in 30,
    // so it is centred at 5 and right-aligned at 10. "bb" is 10 wide, which gives 10 and 20.
    for (Case c : {Case{rt::TextAlign::Left, 0, 0}, {rt::TextAlign::Center, 5, 10}, {rt::TextAlign::Right, 10, 20}}) {
        rt::host::TextLayout layout = layOut(box(30, true, c.align), text, shaper);
        ASSERT_EQ(layout.lines.size(), 2u);
        EXPECT_DOUBLE_EQ(layout.lines[0].x, c.first);
        EXPECT_DOUBLE_EQ(layout.lines[1].x, c.second);
    }
    // Sixteen characters make 80, kept on one line although the box holds only 30.
    rt::host::TextLayout single = layOut(box(30, false), text + " and more", shaper);
    EXPECT_EQ(single.lines.size(), 1u);
    EXPECT_DOUBLE_EQ(single.width, 80);
}

TEST(TextLayout, TheCaretTheSelectionAndATapAgreeOnEveryBoundary) {
    rt::HeadlessShaper shaper;
    const std::string text = "ab c\xC3\xA9 defgh";  // "ab c\xC3\xA9 " | "defgh" in 30
    rt::host::TextLayout layout = layOut(box(30), text, shaper);
    ASSERT_EQ(lines(layout, text), (std::vector<std::string>{"ab c\xC3\xA9 ", "defgh"}));
    EXPECT_DOUBLE_EQ(layout.caret(0).x, 0);
    EXPECT_DOUBLE_EQ(layout.caret(3).x, 15);
    EXPECT_DOUBLE_EQ(layout.caret(4).x, 20);
    EXPECT_DOUBLE_EQ(layout.caret(5).x, 20) << "inside the e acute: its start";
    // Byte 7, since the e acute takes bytes 4 and 5 and the space byte 6. The same offset ends the
    // first line and begins the second.
    std::size_t second = layout.lines[1].begin;
    EXPECT_DOUBLE_EQ(layout.caret(second).x, 0) << "a wrap's caret starts the next line";
    EXPECT_DOUBLE_EQ(layout.caret(second).top, 10);
    EXPECT_DOUBLE_EQ(layout.caret(text.size()).x, 25);

    // Bytes 1 to 9 cross the wrap, so there is one box for each line touched.
    std::vector<rt::Rect> boxes = layout.selection(1, second + 2);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_DOUBLE_EQ(boxes[0].x, 5);
    EXPECT_DOUBLE_EQ(boxes[0].width, 30 - 5) << "to the end of the first line, its space included";
    EXPECT_DOUBLE_EQ(boxes[1].x, 0);
    EXPECT_DOUBLE_EQ(boxes[1].width, 10);
    EXPECT_DOUBLE_EQ(boxes[1].y, 10);

    // A tap on a character's near half goes before it, on its far half after.
    struct Tap {
        double x, y;
        std::size_t at;
    };
    // The e acute spans 20 to 25: x 21 gives its first byte, 4, and x 24 gives 6, past both its
    // bytes. A tap above or below the text counts for the first or last line, and one beyond a
    // line's side for that end of it.
    for (Tap t : {Tap{-5, 5, 0}, {2, 5, 0}, {3, 5, 1}, {21, 5, 4}, {24, 5, 6}, {100, 5, 7}, {1, 15, second},
                  {100, 15, text.size()}, {1, 100, second}, {1, -20, 0}}) {
        SCOPED_TRACE(::testing::Message() << t.x << "," << t.y);
        EXPECT_EQ(layout.indexAt(t.x, t.y), t.at);
    }
}

TEST(TextLayout, AnEditableLineScrollsToItsCaretBeforeAnythingIsDrawn) {
    fixture::Scene run;
    run.lib.clip("main", 1);
    run.lib.text("entry", true, 50 + 2 * kTextInset, 20);
    auto& def = std::get<rt::TextDef>(run.lib.library.symbols["entry"].body);
    def.multiline = false;
    def.size = 10;
    run.lib.place("main", "field", "entry", 1, 1);
    run.start();
    rt::TextField& field = *run.object("field")->asTextField();
    field.setText("abcdefghijklmnopqrst");  // 100 wide in 50
    rt::HeadlessShaper shaper;
    rt::host::TextLayouts texts(shaper);
    field.caret = field.text().size();
    // Sets the field's scroll from its caret; origin and caretAt below depend on that value. The
    // caret stands at 100 and the view is 50 wide, hence 50.
    texts.scrollToCarets(*run.stage);
    EXPECT_DOUBLE_EQ(field.scroll, 50) << "the end in view";
    double x, y;
    texts.origin(field, x, y);
    EXPECT_DOUBLE_EQ(x, kTextInset - 50);
    // The single line, 10 high, is centred in the height of 20.
    EXPECT_DOUBLE_EQ(y, (20 - 10) / 2.0);
    // One unit inside the inset is 51 along the scrolled text, the near half of the character that
    // starts at 50, so index 10.
    EXPECT_EQ(texts.caretAt(field, kTextInset + 1, 10), 10u) << "a tap at the box's left: the first shown";
    // With the scroll still at 50 the caret at 0 would be out of view on the left, so the line
    // must scroll back.
    field.caret = 0;
    texts.scrollToCarets(*run.stage);
    EXPECT_DOUBLE_EQ(field.scroll, 0);
}

}  // namespace
