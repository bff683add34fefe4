#include "runtime/device/device_web_opener.h"

#include <SDL.h>

#include <cctype>
#include <cstdio>

namespace rt::device {

bool isWebAddress(const std::string& url) {
    std::size_t rest;
    auto startsWith = [&](const char* scheme) {
        std::size_t n = std::char_traits<char>::length(scheme);
        if (url.size() < n) return false;
        for (std::size_t i = 0; i < n; ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
        rest = n;
        return true;
    };
    if (!startsWith("https://") && !startsWith("http://")) return false;
    for (char c : url) {
        auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7f || c == '"' || c == '\\' || c == '`') return false;
    }
    // A host: up to the first of / ? #, without user information.
    std::size_t end = url.find_first_of("/?#", rest);
    std::string host = url.substr(rest, end == std::string::npos ? std::string::npos : end - rest);
    if (host.empty() || host.find('@') != std::string::npos) return false;
    std::size_t colon = host.rfind(':');
    std::string name = host.substr(0, colon);
    if (name.empty()) return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '[' && c != ']' && c != ':')
            return false;
    if (colon != std::string::npos) {
        std::string port = host.substr(colon + 1);
        if (port.empty() || port.size() > 5) return false;
        for (char c : port)
            if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

void DeviceWebOpener::open(const std::string& url) {
    if (!isWebAddress(url)) {
        std::fprintf(stderr, "course-player: not opening \"%s\": not an http or https address\n", url.c_str());
        return;
    }
    if (SDL_OpenURL(url.c_str()) != 0)
        std::fprintf(stderr, "course-player: cannot open %s in the browser: %s\n", url.c_str(), SDL_GetError());
}

}  // namespace rt::device
