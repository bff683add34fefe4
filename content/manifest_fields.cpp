// Faults and typed fields: how every section of the manifest reads a value
// and says what is wrong with it.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "content/manifest_loader.h"
#include "content/manifest_text.h"

namespace content {
namespace {

using json = nlohmann::json;

// Edit distance, for "did you mean" hints on mistyped field names.
std::size_t distance(std::string_view a, std::string_view b) {
    // One row of the usual edit table is kept and overwritten. After round i, row[j] is the cost
    // of turning the first i letters of a into the first j of b, so the last cell is the answer:
    // "colour" to "color" costs 1.
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        // Holds the cell up and to the left, which the row has already overwritten by the time it
        // is needed.
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            std::size_t above = row[j];
            // Case is ignored, so "ScaleX" is at distance 0 from "scaleX". The casts are needed
            // because tolower is undefined for negative char values.
            bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                        std::tolower(static_cast<unsigned char>(b[j - 1]));
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

std::optional<rt::Rgba> parseColor(const std::string& text) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return std::nullopt;
    // Alpha starts opaque for the short form: "#ff8000" gives 255, 128, 0, 255.
    std::uint8_t channels[4] = {0, 0, 0, 255};
    // Seven characters give three rounds and nine give four, so the index stays within channels.
    for (std::size_t i = 0; i * 2 + 1 < text.size(); ++i) {
        const char* begin = text.data() + 1 + i * 2;
        unsigned value = 0;
        auto [end, ec] = std::from_chars(begin, begin + 2, value, 16);
        // The check on the end refuses a pair with only one hex digit, such as "1g". Two digits
        // reach 255 at most, so the cast below loses nothing.
        if (ec != std::errc() || end != begin + 2) return std::nullopt;
        channels[i] = static_cast<std::uint8_t>(value);
    }
    return rt::Rgba{channels[0], channels[1], channels[2], channels[3]};
}

}  // namespace

void ManifestLoader::fault(const std::string& where, const std::string& what) {
    // Faults are collected, not thrown. The caller carries on and must decide for itself whether
    // the value can be used.
    faults_.add(file_ + ": " + where + what);
}

void ManifestLoader::typeFault(const std::string& where, std::string_view key, const char* wanted, const json& got) {
    fault(where, "field " + quote(std::string(key)) + " must be " + wanted + ", not " + typeName(got));
}

const nlohmann::json* ManifestLoader::field(const json& object, std::string_view key) {
    auto it = object.find(key);
    // The pointer leads into the object and lasts no longer than it does. A field set to null is
    // present, so it meets the type checks and does not count as absent.
    return it == object.end() ? nullptr : &*it;
}

// Unknown fields are faults: a mistyped name would otherwise be a default
// silently taken. Keys starting with "_" are the author's notes.
void ManifestLoader::onlyFields(const json& object, Fields known, const std::string& where) {
    for (auto it = object.begin(); it != object.end(); ++it) {
        const std::string& key = it.key();
        if (!key.empty() && key[0] == '_') continue;
        if (std::find(known.begin(), known.end(), key) != known.end()) continue;
        std::string message = "unknown field " + quote(key);
        std::string_view best;
        // Starting at 3 limits hints to names at most two edits away. A tie keeps the earlier
        // candidate: among a child's fields, "z" is one edit from both "x" and "y", and "x" is
        // offered.
        std::size_t bestDistance = 3;
        for (std::string_view candidate : known) {
            std::size_t d = distance(key, candidate);
            if (d < bestDistance) {
                bestDistance = d;
                best = candidate;
            }
        }
        if (!best.empty()) message += " (did you mean " + quote(std::string(best)) + "?)";
        fault(where, message);
    }
}

// True only if a usable number was stored. False means either absent, without a fault, or faulted;
// in both cases out keeps what it held, which is how callers supply defaults. The readers for
// integers, booleans and strings work the same way.
bool ManifestLoader::number(const json& object, std::string_view key, double& out, const std::string& where) {
    const json* value = field(object, key);
    if (!value) return false;
    if (!value->is_number() || !std::isfinite(value->get<double>())) {
        typeFault(where, key, "a number", *value);
        return false;
    }
    out = value->get<double>();
    return true;
}

bool ManifestLoader::integer(const json& object, std::string_view key, int& out, const std::string& where) {
    const json* value = field(object, key);
    if (!value) return false;
    // The 0.5 only fills in for a value that is not a number, on which get<double>() would throw.
    double number = value->is_number() ? value->get<double>() : 0.5;
    if (!value->is_number() || number != std::floor(number)) {
        typeFault(where, key, "a whole number", *value);
        return false;
    }
    // Must come before the cast, which is undefined for a double outside int's range. A number
    // such as 1e12 is whole, so it passes the test above and is stopped here where int has 32
    // bits.
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) {
        fault(where, "field " + quote(std::string(key)) + " is out of range");
        return false;
    }
    out = static_cast<int>(number);
    return true;
}

bool ManifestLoader::boolean(const json& object, std::string_view key, bool& out, const std::string& where) {
    const json* value = field(object, key);
    if (!value) return false;
    if (!value->is_boolean()) {
        typeFault(where, key, "true or false", *value);
        return false;
    }
    out = value->get<bool>();
    return true;
}

// An empty string counts as read. Callers that cannot accept one use requiredString or test for it
// themselves.
bool ManifestLoader::string(const json& object, std::string_view key, std::string& out, const std::string& where) {
    const json* value = field(object, key);
    if (!value) return false;
    if (!value->is_string()) {
        typeFault(where, key, "a string", *value);
        return false;
    }
    out = value->get<std::string>();
    return true;
}

bool ManifestLoader::requiredString(const json& object, std::string_view key, std::string& out,
                                    const std::string& where) {
    // string() is silent about an absent field, so the missing case needs its own fault here.
    if (!field(object, key)) {
        fault(where, "missing field " + quote(std::string(key)));
        return false;
    }
    if (!string(object, key, out, where)) return false;
    if (out.empty()) {
        fault(where, "field " + quote(std::string(key)) + " is empty");
        return false;
    }
    return true;
}

bool ManifestLoader::color(const json& object, std::string_view key, std::optional<rt::Rgba>& out,
                           const std::string& where) {
    std::string text;
    if (!string(object, key, text, where)) return false;
    // Text that is not a colour clears out, whereas an absent or mistyped field leaves it alone.
    out = parseColor(text);
    if (!out) {
        fault(where, "field " + quote(std::string(key)) + ": colour " + quote(text) + " is not #rrggbb or #rrggbbaa");
        return false;
    }
    return true;
}

void ManifestLoader::color(const json& object, std::string_view key, rt::Rgba& out, const std::string& where) {
    // Going through an optional protects the caller's default, as out is assigned only once a
    // colour has been parsed.
    std::optional<rt::Rgba> value;
    if (color(object, key, value, where)) out = *value;
}

// A number that must be above zero, where present.
void ManifestLoader::positive(const json& object, std::string_view key, double& out, const std::string& where) {
    // Read into a local first, so that 0 or -2 is faulted while out keeps its earlier value.
    double value = out;
    if (!number(object, key, value, where)) return;
    if (value <= 0) {
        fault(where, "field " + quote(std::string(key)) + " must be above 0, not " + numberText(value));
        return;
    }
    out = value;
}

bool ManifestLoader::within(double value, double lowest, double highest, std::string_view key,
                            const std::string& where) {
    // Both ends are allowed. The value is only judged, never changed, so the caller has to replace
    // or drop one that fails.
    if (value >= lowest && value <= highest) return true;
    fault(where, "field " + quote(std::string(key)) + " is " + numberText(value) + ", outside the limit of " +
                     numberText(lowest) + ".." + numberText(highest));
    return false;
}

}  // namespace content
