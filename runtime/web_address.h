#pragma once
// Which addresses may go to the web-page opener: an absolute http or https
// address with a host (and at most a numeric port), in printable ASCII
// without blanks, quotes, backslashes or backticks, and without user
// information. Anything else (another scheme, a file, an option-like text)
// is refused. The start-up checks of the settings and every opener use this
// one rule, so a setting that starts is a setting that opens.

#include <optional>
#include <string>
#include <string_view>

namespace rt {

// What keeps `url` from being opened, in a few words that end a sentence
// ("it has a space in it", "it has no host"), or nothing when it may be.
std::optional<std::string> webAddressFault(std::string_view url);

inline bool isWebAddress(std::string_view url) { return !webAddressFault(url); }

}  // namespace rt
