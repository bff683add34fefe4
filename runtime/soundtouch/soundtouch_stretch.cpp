#include "runtime/soundtouch/soundtouch_stretch.h"

#include <SoundTouch.h>

namespace rt::soundtouch {

namespace {

constexpr int kRate = 44100;

class SoundTouchStretch final : public TimeStretch {
public:
    SoundTouchStretch() {
        touch_.setSampleRate(kRate);
        touch_.setChannels(2);
        touch_.setTempo(tempo_);
        // Fixed pieces of 40 ms, sought within 15 ms and overlapped by 8 ms,
        // rather than the library's own choice by tempo (longer pieces at slow
        // tempi): speech stays natural, and a stretched sound stays within a
        // few milliseconds of the point its clip's playhead gives it.
        touch_.setSetting(SETTING_SEQUENCE_MS, 40);
        touch_.setSetting(SETTING_SEEKWINDOW_MS, 15);
        touch_.setSetting(SETTING_OVERLAP_MS, 8);
        // The quick search for where pieces join: a fraction of the full
        // search's cost, and no difference to be heard in speech.
        touch_.setSetting(SETTING_USE_QUICKSEEK, 1);
    }

    void setTempo(double tempo) override {
        if (!(tempo > 0) || tempo == tempo_) return;
        tempo_ = tempo;
        touch_.setTempo(tempo);
    }
    double tempo() const override { return tempo_; }
    void clear() override { touch_.clear(); }
    void put(const float* frames, std::size_t count) override {
        touch_.putSamples(frames, static_cast<unsigned>(count));
    }
    std::size_t ready() const override { return touch_.numSamples(); }
    std::size_t take(float* out, std::size_t count) override {
        return touch_.receiveSamples(out, static_cast<unsigned>(count));
    }

private:
    ::soundtouch::SoundTouch touch_;
    double tempo_ = 1;
};

}  // namespace

std::unique_ptr<TimeStretch> makeSoundTouchStretch() { return std::make_unique<SoundTouchStretch>(); }

}  // namespace rt::soundtouch
