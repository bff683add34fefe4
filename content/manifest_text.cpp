/*
 * Turns what the loader has read into the wording of its messages: names, numbers and JSON types.
 */
#include "content/manifest_text.h"

#include <cmath>

#include "runtime/quoted.h"

namespace content {

using json = nlohmann::json;

std::string quote(const std::string& text) { return rt::quoted(text); }

std::string numberText(double value) {
    // Below 1e15 the cast fits a long long: 12.0 prints as 12, while 12.5 goes to dump().
    if (value == std::floor(value) && std::abs(value) < 1e15) return std::to_string(static_cast<long long>(value));
    return json(value).dump();
}

std::string typeName(const json& value) {
    if (value.is_number()) return "a number";
    if (value.is_string()) return "a string";
    if (value.is_boolean()) return "true/false";
    if (value.is_array()) return "a list";
    if (value.is_object()) return "an object";
    return "null";
}

}  // namespace content
