#pragma once
// The sound file opener's contract, for every platform's. An implementation
// is a type with `path` (a file holding the ramp below, by any codec the
// opener reads), `opener()` (an rt::SoundOpener) and `kWithin`, how far a
// sample may stray (0 for a lossless file). Instantiate with
// INSTANTIATE_TYPED_TEST_SUITE_P(Platform, SoundFileContract, ::testing::Types<...>).

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/sound_file.h"

namespace contracts {

// The ramp: stereo at 22,050 Hz, 4,096 frames, whose left sample k is
// k / 4096 and right is minus that. tests/contracts/data/ramp.ogg holds it
// in Ogg Vorbis, as libsndfile's encoder wrote it at quality 1 (the
// desktop's row reads it too).
constexpr int kRampRate = 22050;
constexpr std::int64_t kRampFrames = 4096;
inline std::vector<float> rampFrames() {
    std::vector<float> frames(2 * kRampFrames);
    for (int k = 0; k < kRampFrames; ++k) frames[2 * k] = -(frames[2 * k + 1] = -static_cast<float>(k) / kRampFrames);
    return frames;
}

}  // namespace contracts

template <class T>
struct SoundFileContract : ::testing::Test {
    T impl;
};

TYPED_TEST_SUITE_P(SoundFileContract);

TYPED_TEST_P(SoundFileContract, GivesTheFilesOwnFramesSeeksAndSaysWhatIsWrong) {
    using namespace contracts;
    constexpr float kWithin = TypeParam::kWithin;
    auto opened = this->impl.opener()(this->impl.path);
    ASSERT_TRUE(opened) << opened.error().message;
    rt::SoundSource& source = *opened.value();
    EXPECT_EQ(source.sampleRate(), kRampRate);
    EXPECT_EQ(source.channels(), 2);
    std::vector<float> frames(2 * 6000);
    std::int64_t total = 0;
    while (std::int64_t n = source.read(frames.data() + 2 * total, 1000)) total += n;
    EXPECT_EQ(total, kRampFrames) << "to the end, then nothing";
    for (int k : {100, 1000, 3000}) {
        SCOPED_TRACE(::testing::Message() << "frame " << k);
        EXPECT_NEAR(frames[2 * k], static_cast<float>(k) / kRampFrames, kWithin);
        EXPECT_NEAR(frames[2 * k + 1], -static_cast<float>(k) / kRampFrames, kWithin);
    }
    ASSERT_TRUE(source.seek(2048));
    ASSERT_EQ(source.read(frames.data(), 1), 1);
    EXPECT_NEAR(frames[0], 0.5f, kWithin);
    auto missing = this->impl.opener()("no/such/file.ogg");
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().message.find("no/such/file.ogg"), std::string::npos) << "it says which file";
}

REGISTER_TYPED_TEST_SUITE_P(SoundFileContract, GivesTheFilesOwnFramesSeeksAndSaysWhatIsWrong);
