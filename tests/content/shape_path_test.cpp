// Path data: what is read, and the box around what it draws.

#include <gtest/gtest.h>

#include "content/shape_path.h"

namespace {

TEST(ShapePath, Bounds) {
    struct Case {
        const char* path;
        rt::Rect box;
    };
    const Case cases[] = {
        {"M 0 0 L 10 0 L 5 8 Z", {0, 0, 10, 8}},
        {"M10,10 l5,-5 l-20,0 z", {-5, 5, 20, 5}},
        {"M 1 1 H 9 V -3 h -2 v 10", {1, -3, 8, 10}},
        {"M 0 0 10 0 10 10", {0, 0, 10, 10}},                // numbers after M are line-tos
        {"m 5 5 5 0 0 5", {5, 5, 5, 5}},                      // relative, likewise
        {"M0-1L2.5e1,+3", {0, -1, 25, 4}},                    // signs and exponents run together
        {"M +-5 0 L 5 +-2", {-5, -2, 10, 2}},                 // a plus sign before the number's own
        {"M 0 0 Q 5 10 10 0", {0, 0, 10, 5}},                 // the curve's top, not its control point
        {"M 0 0 C 0 10 10 10 10 0", {0, 0, 10, 7.5}},         // likewise for a cubic
        {"M 0 0 c 0 -8 4 -8 4 0", {0, -6, 4, 6}},             // relative cubic
        {"M 3 3 Z M 7 1 L 8 2", {3, 1, 5, 2}},                // a second figure
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto box = content::pathBounds(c.path);
        ASSERT_TRUE(box) << box.error().message;
        EXPECT_NEAR(box.value().x, c.box.x, 1e-9);
        EXPECT_NEAR(box.value().y, c.box.y, 1e-9);
        EXPECT_NEAR(box.value().width, c.box.width, 1e-9);
        EXPECT_NEAR(box.value().height, c.box.height, 1e-9);
    }
}

TEST(ShapePath, Faults) {
    struct Case {
        const char* path;
        const char* error;
    };
    const Case cases[] = {
        {"", "empty path data"},
        {"   ", "empty path data"},
        {"L 1 1", "path data must begin with M or m at character 1"},
        {"10 10", "path data must begin with M or m at character 1"},
        {"M 0 0 A 1 1 0 0 1 5 5", "unknown path command 'A' at character 7"},
        {"M 0 0 L 5", "a number expected at character 10"},
        {"M 0 0 L 5 x", "a number expected at character 11"},
        {"M 0 0 L 5 5 x", "unknown path command 'x' at character 13"},
        {"M 0 0 Z 4", "a number after Z at character 9"},
        {"M 0 0 C 1 1 2 2", "a number expected at character 16"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto box = content::pathBounds(c.path);
        ASSERT_FALSE(box);
        EXPECT_EQ(box.error().message, c.error);
    }
}

}  // namespace
