#pragma once
// The keys the runtime knows, by its own names. Each backend maps its native
// key codes to these once (SDL's keysyms in device/device_window.cpp, the
// page's KeyboardEvent.key in the browser); course-sim's `key NAME` reads
// the same names. A key the runtime has no name for is Key::Other: it still
// reaches the stage's key handlers, which nothing in the course answers.
//
// The names are those a desktop shows for its keys ("Return", "Space",
// "Left", "A"); the device's back key is "back".

#include <optional>
#include <span>
#include <string_view>

namespace rt {

enum class Key {
    Other,
    Back,  // the device's back key (a phone's, the browser's back navigation)
    Return,
    KeypadEnter,
    Space,
    Tab,
    Escape,
    Backspace,
    Delete,
    Insert,
    Left,
    Right,
    Up,
    Down,
    Home,
    End,
    PageUp,
    PageDown,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
};

// The key's name; "" for Key::Other.
std::string_view keyName(Key key);
// The key a name stands for (exactly as keyName gives it); Key::Other for any
// other name.
Key keyFromName(std::string_view name);
// Every named key, in the enum's order (Other excluded).
std::span<const Key> namedKeys();

// Whether the key confirms a field (Return or the keypad's Enter).
inline bool isEnterKey(Key key) { return key == Key::Return || key == Key::KeypadEnter; }

}  // namespace rt
