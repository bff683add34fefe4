#pragma once
// Measuring text: what a platform's font system says about a font and a run
// of text on one line. The text layout (host/text_layout.h) is made from
// these measurements alone (line breaks, alignment, the caret, the
// selection, sideways scrolling), so every platform lays text out by the
// same rules; the canvas then draws each line where the layout puts it.
//
// Units are the stage's: a font's size is its height in stage units.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

struct Font {
    std::string family;
    double size = 12;
    bool bold = false;
    bool operator==(const Font&) const = default;
};

struct FontMetrics {
    double ascent = 0;   // above the baseline
    double descent = 0;  // below it
    double lineHeight() const { return ascent + descent; }
};

class TextShaper {
public:
    virtual ~TextShaper() = default;
    virtual FontMetrics metrics(const Font& font) = 0;
    // The advance of `text` set on one line (UTF-8, no line break in it).
    virtual double width(const Font& font, std::string_view text) = 0;
    // The x of every character boundary of `text` on one line: one entry per
    // byte of the text and one for its end, each the x where the character
    // holding that byte begins (the end's: the whole width). Never falls.
    virtual std::vector<double> caretPositions(const Font& font, std::string_view text) = 0;
};

}  // namespace rt
