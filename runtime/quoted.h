#pragma once
// Names and paths as messages show them. Names come from the package, so
// they are written as JSON strings are: in double quotes, with quotes,
// backslashes and control characters escaped ("a\nb"). One fault stays one
// line whatever a name holds.

#include <string>
#include <string_view>

namespace rt {

std::string quoted(std::string_view text);

}  // namespace rt
