#pragma once
// The time stretch's contract, for every platform's. An implementation is a
// type with a member `make` (an rt::TimeStretchMaker). Instantiate with
// INSTANTIATE_TYPED_TEST_SUITE_P(Platform, TimeStretchContract, ::testing::Types<...>).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "runtime/time_stretch.h"

template <class T>
struct TimeStretchContract : ::testing::Test {
    T impl;
};

TYPED_TEST_SUITE_P(TimeStretchContract);

TYPED_TEST_P(TimeStretchContract, ASlowerTempoLastsLongerByItsFraction) {
    for (double tempo : {1.0, 0.85, 0.7}) {
        SCOPED_TRACE(tempo);
        std::unique_ptr<rt::TimeStretch> stretch = this->impl.make();
        stretch->setTempo(tempo);
        stretch->setTempo(0);  // ignored
        EXPECT_DOUBLE_EQ(stretch->tempo(), tempo);
        constexpr std::size_t kFrames = 44100;
        std::vector<float> in(2 * kFrames), out(2 * 4096);
        for (std::size_t i = 0; i < kFrames; ++i)
            in[2 * i] = in[2 * i + 1] = 0.5f * static_cast<float>(std::sin(2 * M_PI * 440 * i / 44100.0));
        std::size_t taken = 0;
        for (std::size_t at = 0; at < kFrames; at += 1024) {
            stretch->put(in.data() + 2 * at, std::min<std::size_t>(1024, kFrames - at));
            while (stretch->ready() > 0) taken += stretch->take(out.data(), 4096);
        }
        // What is still held inside (a stretcher's own window) aside.
        EXPECT_NEAR(static_cast<double>(taken), kFrames / tempo, 0.1 * 44100) << "frames out for a second in";
        stretch->clear();
        EXPECT_EQ(stretch->ready(), 0u);
    }
}

REGISTER_TYPED_TEST_SUITE_P(TimeStretchContract, ASlowerTempoLastsLongerByItsFraction);
