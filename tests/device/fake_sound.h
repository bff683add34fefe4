#pragma once
// Sound sources made in memory for the mixer tests: each sample tells where
// in the sound it stands.

#include <cmath>
#include <memory>
#include <string>

#include "runtime/device/sound_stream.h"

namespace devtest {

// Mono, `rate` Hz, `frames` long; sample k is k / 2^21 (exact in a float),
// or `constant` when that is set.
class RampSource final : public rt::device::SoundSource {
public:
    RampSource(int rate, std::int64_t frames, float constant = -2) : rate_(rate), frames_(frames), constant_(constant) {}
    int sampleRate() const override { return rate_; }
    int channels() const override { return 1; }
    bool seek(std::int64_t frame) override {
        if (frame < 0 || frame > frames_) return false;
        pos_ = frame;
        return true;
    }
    std::int64_t read(float* out, std::int64_t frames) override {
        std::int64_t n = std::min(frames, frames_ - pos_);
        for (std::int64_t i = 0; i < n; ++i) out[i] = value(pos_ + i);
        pos_ += n;
        return n;
    }
    float value(std::int64_t k) const {
        return constant_ > -2 ? constant_ : static_cast<float>(k % (1 << 20)) / static_cast<float>(1 << 21);
    }

private:
    int rate_;
    std::int64_t frames_;
    float constant_;
    std::int64_t pos_ = 0;
};

// A mono sine tone of `hertz`, `seconds` long, at 44,100 Hz.
class ToneSource final : public rt::device::SoundSource {
public:
    ToneSource(double hertz, double seconds, float amplitude = 0.5f)
        : hertz_(hertz), frames_(static_cast<std::int64_t>(seconds * 44100)), amplitude_(amplitude) {}
    int sampleRate() const override { return 44100; }
    int channels() const override { return 1; }
    bool seek(std::int64_t frame) override {
        if (frame < 0 || frame > frames_) return false;
        pos_ = frame;
        return true;
    }
    std::int64_t read(float* out, std::int64_t frames) override {
        std::int64_t n = std::min(frames, frames_ - pos_);
        for (std::int64_t i = 0; i < n; ++i)
            out[i] = amplitude_ * static_cast<float>(std::sin(2 * 3.141592653589793 * hertz_ * (pos_ + i) / 44100));
        pos_ += n;
        return n;
    }

private:
    double hertz_;
    std::int64_t frames_;
    float amplitude_;
    std::int64_t pos_ = 0;
};

inline float rampValue(std::int64_t k) { return static_cast<float>(k % (1 << 20)) / static_cast<float>(1 << 21); }

}  // namespace devtest
