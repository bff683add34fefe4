/*
 * Measures a few words singly and joined, then checks that the shaper's widths, caret positions
 * and metrics agree with one another. Results are held to relations and loose ranges rather than
 * exact figures, so different font engines can pass.
 */
#pragma once
// The text shaper's contract, for every platform's. An implementation is a
// type with a member `shaper` (an rt::TextShaper). Instantiate with
// INSTANTIATE_TYPED_TEST_SUITE_P(Platform, ShaperContract, ::testing::Types<...>).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/text_shaper.h"

template <class T>
struct ShaperContract : ::testing::Test {
    T impl;
    rt::Font font{"DejaVu Sans", 20, false};
};

TYPED_TEST_SUITE_P(ShaperContract);

TYPED_TEST_P(ShaperContract, WidthsAddUpAndCaretsNeverFall) {
    rt::TextShaper& shaper = this->impl.shaper;
    // The euro sign's literal is split because a hex escape would otherwise take in the 5 as
    // another digit.
    const std::string words[] = {"Hello", " ", "world", "caf\xC3\xA9", "\xE2\x82\xAC" "5"};
    double sum = 0;
    std::string all;
    for (const std::string& w : words) {
        double width = shaper.width(this->font, w);
        EXPECT_GT(width, 0) << w;
        sum += width;
        all += w;
    }
    EXPECT_NEAR(shaper.width(this->font, all), sum, 0.5) << "no kerning across these joins worth a pixel";
    std::vector<double> xs = shaper.caretPositions(this->font, all);
    // There is one caret for each byte plus the end: 20 bytes here, so 21 positions.
    ASSERT_EQ(xs.size(), all.size() + 1);
    EXPECT_DOUBLE_EQ(xs.front(), 0);
    EXPECT_NEAR(xs.back(), shaper.width(this->font, all), 0.5);
    for (std::size_t i = 1; i < xs.size(); ++i) EXPECT_GE(xs[i], xs[i - 1]) << "at byte " << i;
    std::size_t e = all.find("\xC3\xA9");
    // The two-byte letter starts at byte 14, so carets 14 and 15 must be equal.
    EXPECT_EQ(xs[e + 1], xs[e]) << "a byte inside a character has its character's x";
    rt::FontMetrics m = shaper.metrics(this->font);
    EXPECT_GT(m.ascent, 0);
    EXPECT_GT(m.descent, 0);
    // At size 20 this accepts a line height from 14 to 34.
    EXPECT_NEAR(m.lineHeight(), this->font.size * 1.2, this->font.size * 0.5);
    EXPECT_GT(shaper.width(rt::Font{this->font.family, 40, false}, "Hello"), shaper.width(this->font, "Hello") * 1.5);
}

REGISTER_TYPED_TEST_SUITE_P(ShaperContract, WidthsAddUpAndCaretsNeverFall);
