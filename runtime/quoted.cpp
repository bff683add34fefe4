#include "runtime/quoted.h"

#include <cstdio>

namespace rt {

namespace {

// The code point of the UTF-8 sequence at text[at] and its length, or
// length 0 when the bytes there are no well-formed sequence.
struct Decoded {
    char32_t point = 0;
    std::size_t length = 0;
};

Decoded decode(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = lead >= 0xf0 && lead <= 0xf4 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc2 && lead < 0xe0 ? 2 : 0;
    if (length == 0 || lead > 0xf4 || at + length > text.size()) return {};
    char32_t point = lead & (0x7f >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xc0) != 0x80) return {};
        point = point << 6 | (next & 0x3f);
    }
    return {point, length};
}

// Code points that break a line or reorder what follows on screen: the C1
// controls (U+0085 is a line break, U+009B a terminal's escape), the
// bidirectional marks, embeddings, overrides and isolates, and the line and
// paragraph separators.
bool escaped(char32_t point) {
    return (point >= 0x80 && point <= 0x9f) || point == 0x061c || point == 0x200e || point == 0x200f ||
           (point >= 0x2028 && point <= 0x202e) || (point >= 0x2066 && point <= 0x2069);
}

void escape(std::string& out, unsigned code) {
    char text[8];
    std::snprintf(text, sizeof text, "\\u%04x", code);
    out += text;
}

}  // namespace

std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '"': out += "\\\""; continue;
        case '\\': out += "\\\\"; continue;
        case '\n': out += "\\n"; continue;
        case '\r': out += "\\r"; continue;
        case '\t': out += "\\t"; continue;
        case '\b': out += "\\b"; continue;
        case '\f': out += "\\f"; continue;
        default: break;
        }
        if (byte < 0x20 || byte == 0x7f) {
            escape(out, byte);
            continue;
        }
        if (byte >= 0x80) {
            // A byte that begins no well-formed sequence is kept as it is.
            if (Decoded d = decode(text, at); d.length != 0 && escaped(d.point)) {
                escape(out, static_cast<unsigned>(d.point));
                at += d.length - 1;
                continue;
            }
        }
        out += c;
    }
    return out + '"';
}

}  // namespace rt
