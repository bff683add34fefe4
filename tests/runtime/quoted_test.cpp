// rt::quoted: a name from the package stays on its one line of a message,
// in its order, whatever code points it holds.

#include <gtest/gtest.h>

#include "runtime/quoted.h"

namespace {

TEST(Quoted, EscapesWhatBreaksOrReordersALineAndKeepsTheRest) {
    struct Case {
        const char* name;
        const char* shown;
    };
    const Case cases[] = {
        {"lesson3", R"("lesson3")"},
        {"a\"b\\c", R"("a\"b\\c")"},
        {"a\nb\r\t", R"("a\nb\r\t")"},
        {"\x1b[2J\x7f", R"("\u001b[2J\u007f")"},
        // C1 controls: NEL breaks a line, CSI starts a terminal's escape.
        {"a\u0085b", R"("a\u0085b")"},
        {"a\u009b2J", R"("a\u009b2J")"},
        {"\u0080\u009f", R"("\u0080\u009f")"},
        // Bidirectional controls, each kind.
        {"abc\u202Etxt.exe", R"("abc\u202etxt.exe")"},
        {"\u202A\u202B\u202C\u202D", R"("\u202a\u202b\u202c\u202d")"},
        {"\u2066\u2067\u2068\u2069", R"("\u2066\u2067\u2068\u2069")"},
        {"\u200E\u200F\u061C", R"("\u200e\u200f\u061c")"},
        // Line and paragraph separators.
        {"a\u2028b\u2029c", R"("a\u2028b\u2029c")"},
        // Their neighbours, and other text, are kept.
        {"\u00a0\u00e9\u200d\u2027\u202f\u2065\u206a", "\"\u00a0\u00e9\u200d\u2027\u202f\u2065\u206a\""},
        {"\u0627\u0644\u0639\u0631\u0628\u064a\u0629 \U0001F600", "\"\u0627\u0644\u0639\u0631\u0628\u064a\u0629 \U0001F600\""},
        // Bytes that are not UTF-8 are kept, and a broken sequence does not
        // swallow what follows it.
        {"\xc2", "\"\xc2\""},
        {"\xe2\x80\"", "\"\xe2\x80\\\"\""},
        {"\xff\xfe", "\"\xff\xfe\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(rt::quoted(c.name), c.shown);
    }
}

}  // namespace
