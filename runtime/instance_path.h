#pragma once
// Dotted instance paths below the root timeline ("timerr.delaytime"): the
// last name of a path, as its parent places it.

#include <string_view>

namespace rt {

// "grammar.grammer.partg" gives "partg"; a path of one name gives itself.
constexpr std::string_view leafName(std::string_view path) {
    const std::size_t dot = path.rfind('.');
    return dot == std::string_view::npos ? path : path.substr(dot + 1);
}

}  // namespace rt
