#include "runtime/web/browser_keys.h"

namespace rt::web {

namespace {

struct Named {
    std::string_view browser;
    Key key;
};

// KeyboardEvent.key values that are not the runtime's names as they stand
// (the older names some browsers still give included).
constexpr Named kBrowserNames[] = {
    {"Enter", Key::Return},     {" ", Key::Space},        {"Spacebar", Key::Space},
    {"ArrowLeft", Key::Left},   {"ArrowRight", Key::Right}, {"ArrowUp", Key::Up},
    {"ArrowDown", Key::Down},   {"Esc", Key::Escape},     {"Del", Key::Delete},
};

}  // namespace

Key keyFromBrowser(std::string_view key, std::string_view code) {
    if (key == "Enter" && code == "NumpadEnter") return Key::KeypadEnter;
    for (const Named& named : kBrowserNames)
        if (key == named.browser) return named.key;
    // Letters by their capital, whatever the shift, as the desktop names them.
    if (key.size() == 1 && key[0] >= 'a' && key[0] <= 'z') {
        char capital = static_cast<char>(key[0] - 'a' + 'A');
        return keyFromName(std::string_view(&capital, 1));
    }
    // The rest have the runtime's names already (Tab, Home, F5, A, 7, and
    // course-sim's names as a script in the page gives them).
    return keyFromName(key);
}

bool pageActsOn(Key key) {
    switch (key) {
    case Key::Space:
    case Key::Left:
    case Key::Right:
    case Key::Up:
    case Key::Down:
    case Key::Return:
        return true;
    default:
        return false;
    }
}

}  // namespace rt::web
