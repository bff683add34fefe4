#include "runtime/web_address.h"

#include <cctype>
#include <string>

namespace rt {

bool isWebAddress(std::string_view url) {
    std::size_t rest = 0;
    auto startsWith = [&](std::string_view scheme) {
        if (url.size() < scheme.size()) return false;
        for (std::size_t i = 0; i < scheme.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
        rest = scheme.size();
        return true;
    };
    if (!startsWith("https://") && !startsWith("http://")) return false;
    for (char c : url) {
        auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7f || c == '"' || c == '\\' || c == '`') return false;
    }
    // A host: up to the first of / ? #, without user information.
    std::size_t end = url.find_first_of("/?#", rest);
    std::string_view host = url.substr(rest, end == std::string_view::npos ? std::string_view::npos : end - rest);
    if (host.empty() || host.find('@') != std::string_view::npos) return false;
    std::size_t colon = host.rfind(':');
    std::string_view name = host.substr(0, colon);
    if (name.empty()) return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '[' && c != ']' && c != ':')
            return false;
    if (colon != std::string_view::npos) {
        std::string_view port = host.substr(colon + 1);
        if (port.empty() || port.size() > 5) return false;
        for (char c : port)
            if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

}  // namespace rt
