#pragma once
// Names and paths as messages show them. Names come from the package, so
// they are written as JSON strings are: in double quotes, with quotes,
// backslashes and control characters escaped ("a\nb"), and as \uXXXX every
// code point that would break the line or reorder it on screen: the C1
// controls, the bidirectional controls and the line and paragraph
// separators. One fault stays one line, read in its order, whatever a name
// holds. Other text, and bytes that are not UTF-8, are kept as they are.

#include <string>
#include <string_view>

namespace rt {

std::string quoted(std::string_view text);

}  // namespace rt
