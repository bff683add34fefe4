#pragma once
// Reads manifest text into a JSON value, noting what a plain JSON reader
// lets pass: a key given twice in one object (readers keep the last one
// silently), and where a syntax error stands (line and column from 1).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/result.h"

namespace content {

struct JsonDocument {
    nlohmann::json value;
    // One message per key given twice, as "duplicate key "main" in symbols".
    std::vector<std::string> duplicates;
};

// Where JSON text nests deeper than `levels` (objects and lists; brackets
// inside strings do not count): the byte of the bracket that passes it, or
// none. Cheap, and without recursion, so it can run before any reader does.
std::optional<std::size_t> nestingPasses(std::string_view text, int levels);

// A syntax error comes back as the one message
// "FILE:LINE:COLUMN: malformed JSON: REASON".
rt::Result<JsonDocument> readJsonDocument(const std::string& text, const std::string& fileName);

}  // namespace content
