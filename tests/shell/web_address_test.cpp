#include <gtest/gtest.h>

#include "runtime/web_address.h"

namespace {

TEST(WebAddress, OnlyAbsoluteHttpAndHttpsAddressesWithAHostAreWebPages) {
    struct Case {
        const char* address;
        bool accepted;
    };
    const Case cases[] = {
        {"https://www.example.org/gradedcourse", true},
        {"http://example.org", true},
        {"HTTPS://Example.org/a?b=c#d", true},
        {"https://user@example.org:8080/", false},
        {"https://example.org:8080/", true},
        {"", false},
        {"example.org", false},
        {"https://", false},
        {"https:///path", false},
        {"https://:443/", false},
        {"ftp://example.org/", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://example.org/a b", false},
        {"https://example.org/\n--flag", false},
        {" https://example.org/", false},
        {"-https://example.org/", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(rt::isWebAddress(c.address), c.accepted);
    }
}

}  // namespace
