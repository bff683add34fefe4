// The runtime's own key names: every key the runtime knows has one name,
// and the name gives the key back.

#include "runtime/key.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "tests/contracts/key_contract.h"

TEST(Keys, EveryNameRoundTripsAndNoTwoKeysShareOne) {
    std::set<std::string> names;
    for (rt::Key key : rt::namedKeys()) {
        std::string_view name = rt::keyName(key);
        SCOPED_TRACE(std::string(name));
        // Other has the empty name, so this also keeps Other out of namedKeys(). It is an ASSERT
        // because the checks below mean nothing for a nameless key.
        ASSERT_FALSE(name.empty());
        EXPECT_EQ(rt::keyFromName(name), key);
        EXPECT_TRUE(names.insert(std::string(name)).second) << "a name given twice";
    }
    // The loop would pass over an empty or shortened list without checking anything; this floor
    // makes such a list fail.
    EXPECT_GT(names.size(), 60u);
}

TEST(Keys, NamesAreTheDesktopsAndAnyOtherNameIsOther) {
    struct Case {
        const char* name;
        rt::Key key;
    };
    // Names are matched by case: "Return" is a key and "return" is Other, "back" is a key and
    // "Back" is Other. The first entry spells out Case so that the list's element type can be
    // deduced.
    for (Case c : {Case{"Return", rt::Key::Return}, {"Space", rt::Key::Space}, {"Left", rt::Key::Left},
                   {"Right", rt::Key::Right}, {"R", rt::Key::R}, {"S", rt::Key::S}, {"back", rt::Key::Back},
                   {"Keypad Enter", rt::Key::KeypadEnter}, {"volumeUp", rt::Key::Other}, {"return", rt::Key::Other},
                   {"", rt::Key::Other}, {"Back", rt::Key::Other}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rt::keyFromName(c.name), c.key);
    }
    EXPECT_EQ(rt::keyName(rt::Key::Other), "");
    EXPECT_TRUE(rt::isEnterKey(rt::Key::Return));
    EXPECT_TRUE(rt::isEnterKey(rt::Key::KeypadEnter));
    EXPECT_FALSE(rt::isEnterKey(rt::Key::Space));
}

// course-sim's names are the headless platform's native keys.
struct NamedKeys {
    // A key without a name goes through "" and comes back as Other, not as an empty optional.
    std::optional<rt::Key> pressed(rt::Key key) { return rt::keyFromName(rt::keyName(key)); }
};
INSTANTIATE_TYPED_TEST_SUITE_P(Headless, KeyContract, NamedKeys);
