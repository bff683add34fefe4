/*
 * Checks which addresses count as web pages and what is said about the refused ones. The first
 * test takes the yes or no of isWebAddress, the second the exact wording from webAddressFault,
 * which gives no value for an accepted address. Both walk a table, so a new rule needs a row in
 * each.
 */
#include <gtest/gtest.h>

#include "runtime/web_address.h"

namespace {

TEST(WebAddress, OnlyAbsoluteHttpAndHttpsAddressesWithAHostAreWebPages) {
    struct Case {
        const char* address;
        bool accepted;
    };
    // The scheme matches in either case, and a port is allowed but a user is not. A port or path
    // does not stand in for a missing host.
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

// A refused address is refused with the reason a learner's administrator
// can act on.
TEST(WebAddress, ARefusalSaysWhatIsWrong) {
    struct Case {
        const char* address;
        const char* fault;
    };
    // The rows also fix which fault wins: an address with a leading space is told about its start,
    // not about the space. A scheme is named only where the address has one, so example.org gets
    // the general message.
    const Case cases[] = {
        {"https://social.test/a b", "it has a space in it"},
        {"https://example.org/\n--flag", "it has a control character (0x0A) in it"},
        {"https://example.org/\"x", "it has a \" in it"},
        {"https://example.org/\xC3\xA9", "it has a character outside plain ASCII in it (write it percent-encoded)"},
        {"https://", "it has no host"},
        {"https:///path", "it has no host"},
        {"https://:443/", "it has no host"},
        {"https://user@example.org/", "it names a user before its host"},
        {"https://exa$mple.org", "its host exa$mple.org has a $ in it"},
        {"https://example.org:80a/", "its port \"80a\" is not a number"},
        {"ftp://example.org/", "its scheme is ftp:, not http:// or https://"},
        {"file:///etc/passwd", "its scheme is file:, not http:// or https://"},
        {"javascript:alert(1)", "its scheme is javascript:, not http:// or https://"},
        {"example.org", "it does not start with http:// or https://"},
        {"https:example.org", "it does not start with http:// or https://"},
        {" https://example.org/", "it does not start with http:// or https://"},
        {"", "it is empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        // An address accepted by mistake yields "(accepted)", which matches no row and reads
        // clearly in the failure.
        EXPECT_EQ(rt::webAddressFault(c.address).value_or("(accepted)"), c.fault);
    }
}

}  // namespace

