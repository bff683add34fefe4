#pragma once
// The sound driver's contract, for every platform's driver. An
// implementation is a type with a member `driver` (an rt::SoundDriver) and
// `letItPlay()`, which lets the output ask for frames as its hardware does
// (a headless driver plays a buffer; a real one needs nothing, or a pump).
// Instantiate with INSTANTIATE_TYPED_TEST_SUITE_P(Platform,
// SoundDriverContract, ::testing::Types<...>).

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>

#include "runtime/sound_driver.h"
#include "tests/contracts/bounded_wait.h"

template <class T>
struct SoundDriverContract : ::testing::Test {
    T impl;
    std::atomic<std::size_t> asked{0};
    rt::SoundDriver::Fill counting() {
        return [this](float* out, std::size_t frames) {
            std::memset(out, 0, frames * 2 * sizeof(float));
            asked += frames;
        };
    }
    bool asksForFrames() {
        std::size_t before = asked;
        return contracts::eventually([&] {
            impl.letItPlay();
            return asked > before;
        });
    }
};

TYPED_TEST_SUITE_P(SoundDriverContract);

TYPED_TEST_P(SoundDriverContract, AsksForFramesOnlyWhileOpen) {
    rt::SoundDriver& driver = this->impl.driver;
    EXPECT_FALSE(driver.isOpen());
    EXPECT_EQ(driver.id(), 0u);
    ASSERT_TRUE(driver.open(44100, this->counting())) << "an output is there";
    // A browser's output is open once its audio thread is running.
    EXPECT_TRUE(contracts::eventually([&] { return driver.isOpen(); }));
    EXPECT_NE(driver.id(), 0u);
    EXPECT_TRUE(this->asksForFrames());
    driver.close();
    EXPECT_FALSE(driver.isOpen());
    EXPECT_EQ(driver.id(), 0u);
    std::size_t atClose = this->asked;
    this->impl.letItPlay();
    contracts::pause(std::chrono::milliseconds(30));
    this->impl.letItPlay();
    EXPECT_EQ(this->asked, atClose) << "nothing is asked after close returns";
    driver.close();  // a second close does nothing
}

TYPED_TEST_P(SoundDriverContract, OpensAgainAfterClosing) {
    rt::SoundDriver& driver = this->impl.driver;
    ASSERT_TRUE(driver.open(44100, this->counting()));
    ASSERT_TRUE(driver.open(44100, this->counting())) << "opening an open driver keeps it open";
    driver.close();
    ASSERT_TRUE(driver.open(44100, this->counting()));
    EXPECT_TRUE(this->asksForFrames());
    driver.close();
}

REGISTER_TYPED_TEST_SUITE_P(SoundDriverContract, AsksForFramesOnlyWhileOpen, OpensAgainAfterClosing);
