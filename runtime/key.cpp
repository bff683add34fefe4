/*
 * Turns keys into names and back through one table whose rows follow the enum. keyName goes
 * straight to a row by the key's number, while keyFromName searches the rows by name. The checks
 * at compile time hold table and enum together, so a row out of place stops the build.
 */
#include "runtime/key.h"

#include <array>

namespace rt {

namespace {

struct Named {
    Key key;
    std::string_view name;
};

// One row per key of the enum but Other, in its order.
constexpr Named kNames[] = {
    {Key::Back, "back"},
    {Key::Return, "Return"},
    {Key::KeypadEnter, "Keypad Enter"},
    {Key::Space, "Space"},
    {Key::Tab, "Tab"},
    {Key::Escape, "Escape"},
    {Key::Backspace, "Backspace"},
    {Key::Delete, "Delete"},
    {Key::Insert, "Insert"},
    {Key::Left, "Left"},
    {Key::Right, "Right"},
    {Key::Up, "Up"},
    {Key::Down, "Down"},
    {Key::Home, "Home"},
    {Key::End, "End"},
    {Key::PageUp, "PageUp"},
    {Key::PageDown, "PageDown"},
    {Key::A, "A"}, {Key::B, "B"}, {Key::C, "C"}, {Key::D, "D"}, {Key::E, "E"}, {Key::F, "F"},
    {Key::G, "G"}, {Key::H, "H"}, {Key::I, "I"}, {Key::J, "J"}, {Key::K, "K"}, {Key::L, "L"},
    {Key::M, "M"}, {Key::N, "N"}, {Key::O, "O"}, {Key::P, "P"}, {Key::Q, "Q"}, {Key::R, "R"},
    {Key::S, "S"}, {Key::T, "T"}, {Key::U, "U"}, {Key::V, "V"}, {Key::W, "W"}, {Key::X, "X"},
    {Key::Y, "Y"}, {Key::Z, "Z"},
    {Key::Digit0, "0"}, {Key::Digit1, "1"}, {Key::Digit2, "2"}, {Key::Digit3, "3"}, {Key::Digit4, "4"},
    {Key::Digit5, "5"}, {Key::Digit6, "6"}, {Key::Digit7, "7"}, {Key::Digit8, "8"}, {Key::Digit9, "9"},
    {Key::F1, "F1"}, {Key::F2, "F2"}, {Key::F3, "F3"}, {Key::F4, "F4"}, {Key::F5, "F5"}, {Key::F6, "F6"},
    {Key::F7, "F7"}, {Key::F8, "F8"}, {Key::F9, "F9"}, {Key::F10, "F10"}, {Key::F11, "F11"}, {Key::F12, "F12"},
};

// Filled at compile time with static storage, so the span from namedKeys stays valid for the whole
// run.
constexpr std::array<Key, std::size(kNames)> kKeys = [] {
    std::array<Key, std::size(kNames)> keys{};
    for (std::size_t i = 0; i < std::size(kNames); ++i) keys[i] = kNames[i].key;
    return keys;
}();

// The table is the enum's order, so a key's row is found by its number.
constexpr bool inOrder() {
    // Other is 0 and has no row, so row i holds key i + 1: Back is 1, in row 0.
    for (std::size_t i = 0; i < std::size(kNames); ++i)
        if (static_cast<std::size_t>(kNames[i].key) != i + 1) return false;
    return true;
}
static_assert(inOrder(), "kNames lists every key but Other, in the enum's order");
// inOrder sees only the rows that exist, so this catches missing ones at the end. It relies on F12
// being the enum's last key; one added after it must be named here instead.
static_assert(static_cast<std::size_t>(Key::F12) == std::size(kNames), "a key of the enum has no name");

}  // namespace

std::string_view keyName(Key key) {
    auto i = static_cast<std::size_t>(key);
    // Other, or a number past the table, gives an empty view.
    return i >= 1 && i <= std::size(kNames) ? kNames[i - 1].name : std::string_view{};
}

Key keyFromName(std::string_view name) {
    // The match is exact, case included: "return" gives Other.
    for (const Named& n : kNames)
        if (n.name == name) return n.key;
    return Key::Other;
}

std::span<const Key> namedKeys() { return kKeys; }

}  // namespace rt
