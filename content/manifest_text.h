#pragma once
// How the loader's messages show what it read: names, numbers and JSON
// types.

#include <string>

#include <nlohmann/json.hpp>

namespace content {

// A name as a message shows it, as the runtime's messages do (rt::quoted):
// quoted, with control characters escaped so that one fault stays on one
// line. The manifest's strings are valid UTF-8 (the reader refuses others).
std::string quote(const std::string& text);

// A number as a message shows it: whole numbers without a fraction.
std::string numberText(double value);

// "a number", "a string", "true/false", "a list", "an object" or "null".
std::string typeName(const nlohmann::json& value);

}  // namespace content
