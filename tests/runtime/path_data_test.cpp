// The one reader of path data, on the inputs where the loader's and the
// renderer's readers used to disagree: each is now read one way, and the
// loader's own rules for a package sit on top of it.

#include <gtest/gtest.h>

#include "runtime/path_data.h"

namespace {

using Kind = rt::PathSegment::Kind;

struct End {
    Kind kind;
    double x, y;
};

void expectEnds(std::string_view data, const std::vector<End>& ends) {
    SCOPED_TRACE(std::string(data));
    auto parsed = rt::parsePathData(data);
    ASSERT_TRUE(parsed.ok()) << parsed.error().message;
    const auto& got = parsed.value();
    ASSERT_EQ(got.size(), ends.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].kind, ends[i].kind) << "segment " << i;
        EXPECT_DOUBLE_EQ(got[i].x3, ends[i].x) << "segment " << i;
        EXPECT_DOUBLE_EQ(got[i].y3, ends[i].y) << "segment " << i;
    }
}

TEST(PathData, WhatOnlyOneReaderTookIsReadTheSameWayByBoth) {
    // A plus sign before a number's own sign: the loader took it, the
    // renderer drew nothing.
    expectEnds("M +-5 +3", {{Kind::Move, -5, 3}});
    // Drawing before any move, and empty data: the renderer took them (from
    // the origin; nothing), the loader refuses them as a package's rules.
    expectEnds("L 4 4", {{Kind::Move, 0, 0}, {Kind::Line, 4, 4}});
    expectEnds("z", {{Kind::Close, 0, 0}});
    expectEnds("  ,", {});
}

TEST(PathData, QuadraticsStayQuadraticWithTheirControlPoint) {
    auto parsed = rt::parsePathData("M 10 10 q 5 -10 10 0");
    ASSERT_TRUE(parsed.ok());
    ASSERT_EQ(parsed.value().size(), 2u);
    const rt::PathSegment& q = parsed.value()[1];
    EXPECT_EQ(q.kind, Kind::Quadratic);
    EXPECT_DOUBLE_EQ(q.x1, 15);
    EXPECT_DOUBLE_EQ(q.y1, 0);
    EXPECT_DOUBLE_EQ(q.x3, 20);
    EXPECT_DOUBLE_EQ(q.y3, 10);
}

}  // namespace
