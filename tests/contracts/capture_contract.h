#pragma once
// The capture device's contract, for every platform's. An implementation is
// a type with a member `device` (an rt::CaptureDevice), `speak()`, which
// makes the device hand over something if it waits for that (a headless
// device), and `listen(duration)`, which lets it capture for that long and
// gives the seconds of its own time that passed (the wall clock's for a real
// device). Instantiate with INSTANTIATE_TYPED_TEST_SUITE_P(Platform,
// CaptureContract, ::testing::Types<...>).

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

#include "runtime/capture_device.h"
#include "tests/contracts/bounded_wait.h"

template <class T>
struct CaptureContract : ::testing::Test {
    T impl;
    std::atomic<std::size_t> heard{0};
    rt::CaptureDevice::Sink counting() {
        return [this](const float*, std::size_t n) { heard += n; };
    }
    bool hearsSomething() {
        return contracts::eventually([&] {
            impl.speak();
            return heard > 0;
        });
    }
};

TYPED_TEST_SUITE_P(CaptureContract);

TYPED_TEST_P(CaptureContract, DeliversWhileOpenAndNothingAfterClose) {
    rt::CaptureDevice& device = this->impl.device;
    if (!device.present()) GTEST_SKIP() << "no capture device on this machine";
    EXPECT_EQ(device.id(), 0u);
    ASSERT_TRUE(device.open(44100, this->counting()));
    EXPECT_NE(device.id(), 0u);
    EXPECT_TRUE(this->hearsSomething());
    device.close();
    EXPECT_EQ(device.id(), 0u);
    std::size_t atClose = this->heard;
    this->impl.speak();
    contracts::pause(std::chrono::milliseconds(30));
    EXPECT_EQ(this->heard, atClose);
    device.close();
}

// What it states it delivers at (its own rate, or the one asked) is what
// arrives: the host resamples from that figure, so a wrong one would play
// every take too fast or too slow.
TYPED_TEST_P(CaptureContract, DeliversBlocksAtItsStatedRate) {
    rt::CaptureDevice& device = this->impl.device;
    if (!device.present()) GTEST_SKIP() << "no capture device on this machine";
    constexpr int kAsked = 22050;
    ASSERT_TRUE(device.open(kAsked, this->counting()));
    const int stated = device.deliveredRate() > 0 ? device.deliveredRate() : kAsked;
    ASSERT_TRUE(this->hearsSomething());
    const std::size_t before = this->heard;
    const double seconds = this->impl.listen(std::chrono::milliseconds(1500));
    const double rate = static_cast<double>(this->heard - before) / seconds;
    device.close();
    // Blocks arrive whole (a browser's hold 4,096 samples), and a loaded
    // machine delivers late: a quarter either way, far from any other rate.
    EXPECT_NEAR(rate, stated, stated * 0.25) << "samples a second; the device states " << stated;
}

REGISTER_TYPED_TEST_SUITE_P(CaptureContract, DeliversWhileOpenAndNothingAfterClose, DeliversBlocksAtItsStatedRate);
