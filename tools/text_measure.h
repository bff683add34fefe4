#pragma once
// Text measured as the drawing lays it out (Pango, the drawing's own font
// family at the same size), for the modules that place texts by their
// measured size: the grammar slides' runs of words and the vocabulary's
// entries.

#include <string>

namespace build {

// The width of `text` on one line, in stage units.
double measuredWidth(const std::string& text, double size, bool bold);

// How many lines `text` takes when it is wrapped at spaces into `width`.
int wrappedLines(const std::string& text, double size, bool bold, double width);

}  // namespace build
