/*
 * Judges an address in a fixed order and reports the first reason to refuse it: emptiness, scheme,
 * characters, user information, host, then port. The matched scheme gives the offset at which the
 * host starts. The character pass covers the whole address before the host is cut out, so the
 * later messages quote only printable ASCII. The path, query and fragment get no check beyond that
 * pass.
 */
#include "runtime/web_address.h"

#include <cctype>
#include <cstdio>

namespace rt {

namespace {

// Only `text` is folded to lower case, so `prefix` must already be in lower case.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

// The scheme an address names ("ftp" in "ftp://x", "javascript" in
// "javascript:x"), or empty when it does not start with one.
std::string_view schemeOf(std::string_view url) {
    std::size_t colon = url.find(':');
    if (colon == 0 || colon == std::string_view::npos || !std::isalpha(static_cast<unsigned char>(url[0])))
        return {};
    for (char c : url.substr(0, colon))
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return {};
    return url.substr(0, colon);
}

std::string characterFault(unsigned char c) {
    if (c == ' ') return "it has a space in it";
    if (c < 0x20 || c == 0x7f) {
        char code[8];
        std::snprintf(code, sizeof code, "0x%02X", c);
        return std::string("it has a control character (") + code + ") in it";
    }
    if (c >= 0x80) return "it has a character outside plain ASCII in it (write it percent-encoded)";
    return std::string("it has a ") + static_cast<char>(c) + " in it";
}

}  // namespace

std::optional<std::string> webAddressFault(std::string_view url) {
    if (url.empty()) return "it is empty";
    std::size_t rest = 0;
    if (startsWithNoCase(url, "https://")) rest = 8;
    else if (startsWithNoCase(url, "http://")) rest = 7;
    else if (std::string_view scheme = schemeOf(url); !scheme.empty() && !startsWithNoCase(url, "http"))
        return "its scheme is " + std::string(scheme) + ":, not http:// or https://";
    else return "it does not start with http:// or https://";

    for (char c : url) {
        auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7f || c == '"' || c == '\\' || c == '`') return characterFault(u);
    }
    // The host: up to the first of / ? #.
    std::size_t end = url.find_first_of("/?#", rest);
    std::string_view host = url.substr(rest, end == std::string_view::npos ? std::string_view::npos : end - rest);
    if (host.find('@') != std::string_view::npos) return "it names a user before its host";
    // Without a colon, npos makes the name the whole host; ":80" gives an empty name.
    std::size_t colon = host.rfind(':');
    std::string_view name = host.substr(0, colon);
    if (name.empty()) return "it has no host";
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '[' && c != ']' && c != ':')
            return "its host " + std::string(name) + " has a " + c + " in it";
    if (colon != std::string_view::npos) {
        std::string_view port = host.substr(colon + 1);
        // A colon with no port after it is refused, and so is a port of more than five characters.
        bool digits = !port.empty() && port.size() <= 5;
        for (char c : port) digits = digits && std::isdigit(static_cast<unsigned char>(c));
        if (!digits) return "its port \"" + std::string(port) + "\" is not a number";
    }
    return std::nullopt;
}

}  // namespace rt
