#pragma once
// How a text field's text is laid out, from a text shaper's measurements
// alone, so that every platform breaks, aligns and edits text by the same
// rules: the draw list paints what the layout says, the input router places
// the caret where a tap lands by it, and the host keeps an editable line
// scrolled to its caret by it before anything is drawn.
//
// The rules:
//  - Text sits kTextInset inside the field's box.
//  - A multi-line field wraps at the box's inner width: a line breaks after
//    a run of spaces, or, for a word wider than the whole line, between
//    characters; a newline always breaks. Each line is aligned on its own
//    (left, centre, right), spaces at its end not counted.
//  - A single-line field is one line, centred in the box's height and
//    aligned along it; an editable one wider than the box is shown from its
//    scroll offset instead, whatever its alignment, and the offset follows
//    the caret (rt::scrollToShow).
//  - Lines are the font's line height apart, from the top.

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/library.h"
#include "runtime/text_shaper.h"

namespace rt {
class Stage;
class TextField;
}  // namespace rt

namespace rt::host {

inline constexpr double kTextInset = 3;

struct TextLine {
    std::size_t begin = 0, end = 0;  // bytes of the text, the line break left out
    double x = 0;                    // the line's left end, in the layout
    double top = 0, baseline = 0;
    double width = 0;    // trailing spaces not counted
    double advance = 0;  // trailing spaces counted: where the caret stands at its end
};

struct CaretBox {
    double x = 0, top = 0, height = 0;
};

class TextLayout {
public:
    // The layout's own coordinates: (0, 0) is where its first line's box
    // begins; origin() places that in the field's box.
    Font font;
    FontMetrics metrics;
    std::vector<TextLine> lines;  // at least one
    double width = 0, height = 0;  // the widest line and all lines' height

    // Where the caret stands before byte `at` (on a character's boundary).
    CaretBox caret(std::size_t at) const;
    // The boxes that show the bytes from..to as selected, one per line.
    std::vector<Rect> selection(std::size_t from, std::size_t to) const;
    // The character boundary nearest to a point of the layout's space.
    std::size_t indexAt(double x, double y) const;

private:
    friend TextLayout layOut(const TextDef&, std::string_view, TextShaper&);
    // The caret's x before byte `at` of `line`, from the line's left end.
    double xIn(const TextLine& line, std::size_t at) const { return at >= line.end ? line.advance : carets_[at]; }
    std::vector<double> carets_;  // for each byte of a line, its x from the line's left end
    std::string text_;
};

TextLayout layOut(const TextDef& def, std::string_view text, TextShaper& shaper);

Font fontOf(const TextDef& def);

// The layouts of a run's fields, kept while their text stays the same,
// made with one shaper.
class TextLayouts {
public:
    explicit TextLayouts(TextShaper& shaper) : shaper_(shaper) {}
    const TextLayout& of(const TextDef& def, const std::string& text);
    const TextLayout& of(const TextField& field);
    TextShaper& shaper() { return shaper_; }

    // Where the layout's (0, 0) goes in the field's box, its scroll
    // included.
    void origin(const TextField& field, double& x, double& y) { origin(field, of(field), x, y); }
    static void origin(const TextField& field, const TextLayout& layout, double& x, double& y);
    // The byte nearest to a point in the field's own coordinates, on a
    // character's boundary (a tap placing the caret).
    std::size_t caretAt(const TextField& field, double localX, double localY);
    // Every editable single-line field of the stage scrolled to keep its
    // caret in view: layout before painting.
    void scrollToCarets(Stage& stage);

private:
    TextShaper& shaper_;
    std::map<std::pair<const TextDef*, std::string>, TextLayout> cache_;
};

}  // namespace rt::host
