/*
 * Checks that SVG path text is parsed into a list of segments in absolute coordinates, or refused
 * with a message saying where it went wrong. Tables of path strings are run through the parser:
 * good ones are compared by segment kind and end point, bad ones by the exact error text. Control
 * points are checked separately, on one path with a relative cubic and a quadratic.
 */
#include "runtime/host/svg_path.h"

#include <gtest/gtest.h>

using rt::host::parseSvgPath;
using rt::host::PathSegment;
using Kind = rt::host::PathSegment::Kind;

namespace {

// A segment written as its kind and end point.
struct End {
    Kind kind;
    // Compared with the segment's x3 and y3, which hold the end point for every kind used here;
    // for Close that is the start of the subpath.
    double x, y;
};

TEST(SvgPath, AbsoluteAndRelativeFormsGiveAbsoluteSegments) {
    struct Case {
        const char* data;
        std::vector<End> ends;
    };
    // Closing moves the current point back to the subpath's start, and a relative move counts from
    // there: in "m 1 1 2 2 z m 3 0 1 0" the second move lands on (1 + 3, 1 + 0) = (4, 1), not on
    // (6, 3).
    const Case cases[] = {
        {"M 0 0 L 10 0 L 5 8 Z", {{Kind::Move, 0, 0}, {Kind::Line, 10, 0}, {Kind::Line, 5, 8}, {Kind::Close, 0, 0}}},
        {"m 5 5 l 10 0 l 0 10 z", {{Kind::Move, 5, 5}, {Kind::Line, 15, 5}, {Kind::Line, 15, 15}, {Kind::Close, 5, 5}}},
        {"M1,2H10V20h-5v-3", {{Kind::Move, 1, 2}, {Kind::Line, 10, 2}, {Kind::Line, 10, 20}, {Kind::Line, 5, 20}, {Kind::Line, 5, 17}}},
        // Repeated operands repeat the command; after a move they are lines.
        {"M 0 0 10 0 10 10", {{Kind::Move, 0, 0}, {Kind::Line, 10, 0}, {Kind::Line, 10, 10}}},
        {"m 1 1 2 2 z m 3 0 1 0", {{Kind::Move, 1, 1}, {Kind::Line, 3, 3}, {Kind::Close, 1, 1}, {Kind::Move, 4, 1}, {Kind::Line, 5, 1}}},
        // Numbers run together where a sign or a second point starts the next.
        {"M10-5L.5.5 1e1-1E1", {{Kind::Move, 10, -5}, {Kind::Line, 0.5, 0.5}, {Kind::Line, 10, -10}}},
        {"M 0 0 c 1 1 2 2 3 3 C 4 4 5 5 6 6", {{Kind::Move, 0, 0}, {Kind::Cubic, 3, 3}, {Kind::Cubic, 6, 6}}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        auto parsed = parseSvgPath(c.data);
        ASSERT_TRUE(parsed.ok()) << parsed.error().message;
        const auto& got = parsed.value();
        // Stops the test on a length mismatch, since the loop indexes both lists by the same i.
        ASSERT_EQ(got.size(), c.ends.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].kind, c.ends[i].kind) << "segment " << i;
            EXPECT_DOUBLE_EQ(got[i].x3, c.ends[i].x) << "segment " << i;
            EXPECT_DOUBLE_EQ(got[i].y3, c.ends[i].y) << "segment " << i;
        }
    }
}

TEST(SvgPath, RelativeCurvesAndQuadraticsBecomeCubics) {
    auto parsed = parseSvgPath("M 10 10 c 0 10 10 10 10 0 q 5 -10 10 0");
    ASSERT_TRUE(parsed.ok());
    const auto& s = parsed.value();
    ASSERT_EQ(s.size(), 3u);
    // All operands of a relative cubic count from the curve's start (10, 10), not from one
    // another: controls (0, 10) and (10, 10) become (10, 20) and (20, 20).
    EXPECT_DOUBLE_EQ(s[1].x1, 10);
    EXPECT_DOUBLE_EQ(s[1].y1, 20);
    EXPECT_DOUBLE_EQ(s[1].x2, 20);
    EXPECT_DOUBLE_EQ(s[1].y2, 20);
    // Quadratic from (20,10) with control (25,0) to (30,10): the cubic's
    // controls lie two thirds of the way to the quadratic's.
    EXPECT_DOUBLE_EQ(s[2].x1, 20 + 2.0 / 3.0 * 5);
    EXPECT_DOUBLE_EQ(s[2].y1, 10 - 2.0 / 3.0 * 10);
    // The second control is measured back from the end point: 30 + 2/3 * (25 - 30), about 26.67.
    EXPECT_DOUBLE_EQ(s[2].x2, 30 - 2.0 / 3.0 * 5);
    EXPECT_DOUBLE_EQ(s[2].y2, 10 - 2.0 / 3.0 * 10);
    EXPECT_DOUBLE_EQ(s[2].x3, 30);
}

TEST(SvgPath, MalformedDataNamesWhere) {
    struct Case {
        const char* data;
        const char* says;
    };
    // Positions count characters from 1. Where the text ends too early, the position is one past
    // the end: "M 0 0 L 5" has 9 characters and reports 10. A sign without digits is reported at
    // the sign itself.
    const Case cases[] = {
        {"M 0 0 A 1 1 0 0 1 5 5", "unknown path command 'A' at character 7"},
        {"10 10", "a number without a command at character 1"},
        {"M 0 0 L 5", "a number expected at character 10"},
        {"M 0 0 C 1 2 3 4 5", "a number expected at character 18"},
        {"M 0 0 Z 5 5", "a number after Z at character 9"},
        {"M 0 0 L 1 -", "a number expected at character 11"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        auto parsed = parseSvgPath(c.data);
        ASSERT_FALSE(parsed.ok());
        EXPECT_EQ(parsed.error().message, c.says);
    }
}

}  // namespace
