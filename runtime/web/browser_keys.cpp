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

std::optional<EditKey> editKeyFromBrowser(std::string_view key, bool command) {
    if (key == "Backspace") return EditKey::Backspace;
    if (key == "Delete" || key == "Del") return EditKey::Delete;
    if (key == "ArrowLeft" || key == "Left") return EditKey::Left;
    if (key == "ArrowRight" || key == "Right") return EditKey::Right;
    if (key == "Home") return EditKey::Home;
    if (key == "End") return EditKey::End;
    if (command && (key == "a" || key == "A")) return EditKey::SelectAll;
    return std::nullopt;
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
