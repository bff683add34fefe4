// The browser's keyboard events mapped to the runtime's keys, built natively.
#include "runtime/web/browser_keys.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using rt::Key;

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
        EXPECT_EQ(rt::web::keyFromBrowser(rt::keyName(key), ""), key);
    }
}

TEST(BrowserKeys, ThePageCancelsOnlyTheKeysThatWouldScrollOrPress) {
    for (Key key : rt::namedKeys()) {
        bool expected = key == Key::Space || key == Key::Return || key == Key::Left || key == Key::Right ||
                        key == Key::Up || key == Key::Down;
        EXPECT_EQ(rt::web::pageActsOn(key), expected) << rt::keyName(key);
    }
}

}  // namespace
