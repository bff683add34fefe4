#pragma once
// Which addresses may go to the web-page opener: an absolute http or https
// address with a host (and at most a numeric port), in printable ASCII
// without blanks, quotes, backslashes or backticks, and without user
// information. Anything else (another scheme, a file, an option-like text)
// is refused. The start-up checks of the settings and every opener use this
// one rule, so a setting that starts is a setting that opens.

#include <string_view>

namespace rt {

bool isWebAddress(std::string_view url);

}  // namespace rt
