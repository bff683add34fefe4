#pragma once
// Sound sources made in memory for the mixer tests: each sample tells where
// in the sound it stands.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "runtime/host/sound_stream.h"

namespace devtest {

// Mono, `rate` Hz, `frames` long, sample k given by value(k).
class MonoSource : public rt::SoundSource {
public:
    MonoSource(int rate, std::int64_t frames) : rate_(rate), frames_(frames) {}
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
    virtual float value(std::int64_t k) const = 0;

private:
    int rate_;
    std::int64_t frames_;
    std::int64_t pos_ = 0;
};

// Sample k is k / 2^21 (exact in a float), or `constant` when that is set.
class RampSource final : public MonoSource {
public:
    RampSource(int rate, std::int64_t frames, float constant = -2) : MonoSource(rate, frames), constant_(constant) {}
    float value(std::int64_t k) const override {
        return constant_ > -2 ? constant_ : static_cast<float>(k % (1 << 20)) / static_cast<float>(1 << 21);
    }

private:
    float constant_;
};

// A sine tone of `hertz`, `seconds` long, at 44,100 Hz.
class ToneSource final : public MonoSource {
public:
    ToneSource(double hertz, double seconds, float amplitude = 0.5f)
        : MonoSource(44100, static_cast<std::int64_t>(seconds * 44100)), hertz_(hertz), amplitude_(amplitude) {}
    float value(std::int64_t k) const override {
        return amplitude_ * static_cast<float>(std::sin(2 * 3.141592653589793 * hertz_ * static_cast<double>(k) / 44100));
    }

private:
    double hertz_;
    float amplitude_;
};

inline float rampValue(std::int64_t k) { return static_cast<float>(k % (1 << 20)) / static_cast<float>(1 << 21); }

}  // namespace devtest
