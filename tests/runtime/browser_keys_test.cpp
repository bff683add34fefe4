// The browser's keyboard events mapped to the runtime's keys, built natively.
#include "runtime/web/browser_keys.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using rt::Key;

// Both strings count. "Enter" is Return or KeypadEnter depending on the code alone, while "é" on
// the Digit2 key is Other, so the code by itself does not make a digit. "Spacebar", "Left" and
// "Esc" must give the same keys as " ", "ArrowLeft" and "Escape".
TEST(BrowserKeys, EachKeyboardEventIsTheRuntimesKey) {
    struct Case {
        const char* key;
        const char* code;
        Key expected;
    } cases[] = {
        {"Enter", "Enter", Key::Return},         {"Enter", "NumpadEnter", Key::KeypadEnter},
        {" ", "Space", Key::Space},              {"Spacebar", "Space", Key::Space},
        {"ArrowLeft", "ArrowLeft", Key::Left},   {"Left", "ArrowLeft", Key::Left},
        {"ArrowDown", "ArrowDown", Key::Down},   {"Escape", "Escape", Key::Escape},
        {"Esc", "Escape", Key::Escape},          {"Backspace", "Backspace", Key::Backspace},
        {"s", "KeyS", Key::S},                   {"S", "KeyS", Key::S},
        {"r", "KeyR", Key::R},                   {"7", "Digit7", Key::Digit7},
        {"F5", "F5", Key::F5},                   {"Tab", "Tab", Key::Tab},
        {"é", "Digit2", Key::Other},             {"Shift", "ShiftLeft", Key::Other},
        {"", "", Key::Other},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " / " + c.code);
        EXPECT_EQ(rt::web::keyFromBrowser(c.key, c.code), c.expected);
    }
}

TEST(BrowserKeys, EveryRuntimeNameAsAScriptGivesItMeansItsKey) {
    // course-sim's `key NAME` in the page hands the name over as the key.
    for (Key key : rt::namedKeys()) {
        SCOPED_TRACE(std::string(rt::keyName(key)));
        // With an empty code the name has to be enough, so keyFromBrowser must understand the
        // runtime's names as well as the browser's: a key added to namedKeys() fails here until it
        // does.
        EXPECT_EQ(rt::web::keyFromBrowser(rt::keyName(key), ""), key);
    }
}

TEST(BrowserKeys, TheEditingKeysAreTheDesktopsAndSelectAllNeedsTheCommandKey) {
    using rt::EditKey;
    struct Case {
        const char* key;
        bool command;
        // An empty optional means the press is no editing command: "a" is SelectAll with the
        // command key and nothing without it, whereas ArrowRight stays Right even with it held.
        std::optional<EditKey> expected;
    } cases[] = {
        {"Backspace", false, EditKey::Backspace}, {"Delete", false, EditKey::Delete},
        {"ArrowLeft", false, EditKey::Left},      {"ArrowRight", true, EditKey::Right},
        {"Home", false, EditKey::Home},           {"End", false, EditKey::End},
        {"a", true, EditKey::SelectAll},          {"A", true, EditKey::SelectAll},
        {"a", false, std::nullopt},               {"v", true, std::nullopt},
        {"ArrowUp", false, std::nullopt},         {"Enter", false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + (c.command ? " with the command key" : ""));
        EXPECT_EQ(rt::web::editKeyFromBrowser(c.key, c.command), c.expected);
    }
}

TEST(BrowserKeys, ThePageCancelsOnlyTheKeysThatWouldScrollOrPress) {
    for (Key key : rt::namedKeys()) {
        // The expectation is worked out for every named key, so a newly named key is expected to
        // stay with the browser unless it is added to this list. KeypadEnter is not in it, though
        // Return is.
        bool expected = key == Key::Space || key == Key::Return || key == Key::Left || key == Key::Right ||
                        key == Key::Up || key == Key::Down;
        EXPECT_EQ(rt::web::pageActsOn(key), expected) << rt::keyName(key);
    }
}

}  // namespace
