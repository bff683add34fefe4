#include "runtime/web_address.h"

#include <gtest/gtest.h>

namespace {

TEST(WebAddress, OnlyAbsoluteHttpAddressesAreOpened) {
    struct Case {
        const char* url;
        bool opened;
    };
    const Case cases[] = {
        {"https://www.example.org/gradedcourse", true},
        {"http://social.example.org/gradedcourse?ref=app#top", true},
        {"HTTPS://Example.org", true},
        {"https://example.org:8443/x", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.org", false},
        {"https://", false},
        {"https:///path", false},
        {"https://user@example.org/", false},
        {"https://example.org/a b", false},
        {"https://example.org/\"; rm -rf ~", false},
        {"https://example.org/`id`", false},
        {"--help https://example.org", false},
        {"https://exa$mple.org", false},
        {"https://example.org:80a/", false},
        {"https://example.org/\xC3\xA9", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(rt::isWebAddress(c.url), c.opened);
    }
}

}  // namespace
