#include "runtime/device/time_stretch.h"

#include <SoundTouch.h>

#include "runtime/device/sound_stream.h"

namespace rt::device {

struct TimeStretch::Impl {
    soundtouch::SoundTouch touch;
};

TimeStretch::TimeStretch() : impl_(std::make_unique<Impl>()) {
    impl_->touch.setSampleRate(kOutputRate);
    impl_->touch.setChannels(2);
    impl_->touch.setTempo(tempo_);
    // Fixed pieces of 40 ms, sought within 15 ms and overlapped by 8 ms,
    // rather than the library's own choice by tempo (longer pieces at slow
    // tempi): speech stays natural, and a stretched sound stays within a
    // few milliseconds of the point its clip's playhead gives it.
    impl_->touch.setSetting(SETTING_SEQUENCE_MS, 40);
    impl_->touch.setSetting(SETTING_SEEKWINDOW_MS, 15);
    impl_->touch.setSetting(SETTING_OVERLAP_MS, 8);
    // The quick search for where pieces join: a fraction of the full
    // search's cost, and no difference to be heard in speech.
    impl_->touch.setSetting(SETTING_USE_QUICKSEEK, 1);
}

TimeStretch::~TimeStretch() = default;

void TimeStretch::setTempo(double tempo) {
    if (!(tempo > 0) || tempo == tempo_) return;
    tempo_ = tempo;
    impl_->touch.setTempo(tempo);
}

void TimeStretch::clear() { impl_->touch.clear(); }

void TimeStretch::put(const float* frames, std::size_t count) {
    impl_->touch.putSamples(frames, static_cast<unsigned>(count));
}

std::size_t TimeStretch::ready() const { return impl_->touch.numSamples(); }

std::size_t TimeStretch::take(float* out, std::size_t count) {
    return impl_->touch.receiveSamples(out, static_cast<unsigned>(count));
}

}  // namespace rt::device
