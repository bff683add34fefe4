#include "runtime/host/frame_clock.h"

#include <algorithm>
#include <cmath>

namespace rt::host {

FrameClock::FrameClock(double framesPerSecond) : fps_(framesPerSecond > 0 ? framesPerSecond : 60) {}

void FrameClock::anchor(Source source, double now) {
    source_ = source;
    anchorTime_ = now;
    anchorTick_ = ticks_;
}

int FrameClock::advance(double wallSeconds, std::optional<double> audioSeconds) {
    Source want = audioSeconds ? Source::Audio : Source::Wall;
    double now = audioSeconds ? *audioSeconds : wallSeconds;
    lastSourceTime_ = now;
    lastWallTime_ = wallSeconds;
    if (want != source_) {
        // The tick just run stands at the start of the new source's count:
        // the next one follows a whole frame later.
        anchor(want, now);
        return 0;
    }
    if (speed_ != anchoredSpeed_) {
        // The same clock at another pace: the part of a frame already gone
        // by is kept, so that the ticks stay in step with the sound.
        double gone = (now - anchorTime_) * fps_ * anchoredSpeed_ - static_cast<double>(ticks_ - anchorTick_);
        gone = std::max(0.0, gone);
        anchoredSpeed_ = speed_;
        anchor(source_, now - gone / (fps_ * speed_));
    }
    double elapsed = (now - anchorTime_) * fps_ * anchoredSpeed_;
    auto target = anchorTick_ + static_cast<std::uint64_t>(std::max(0.0, std::floor(elapsed + 1e-9)));
    if (target <= ticks_) return 0;
    std::uint64_t due = target - ticks_;
    std::uint64_t limit = static_cast<std::uint64_t>(source_ == Source::Audio ? kMaxAudioCatchUp : kMaxWallCatchUp);
    limit += sleptThrough_;
    sleptThrough_ = 0;
    if (due > limit) {
        ticks_ += 1;
        anchor(source_, now);
        return 1;
    }
    ticks_ = target;
    return static_cast<int>(due);
}

void FrameClock::setSpeed(double fraction) {
    if (fraction > 0) speed_ = fraction;
}

double FrameClock::secondsToNextTick(double wallSeconds) const { return secondsToTick(wallSeconds, 1); }

double FrameClock::secondsToTick(double wallSeconds, std::uint64_t ticks) const {
    // That tick's time on the clock followed, reached from that clock's
    // last reading at the pace of the wall clock (the audio clock keeps
    // nearly that pace; the next call corrects what it does not).
    ticks = std::max<std::uint64_t>(ticks, 1);
    double rate = fps_ * anchoredSpeed_;
    double next = anchorTime_ + static_cast<double>(ticks_ + ticks - anchorTick_) / rate;
    double now = lastSourceTime_ + (wallSeconds - lastWallTime_);
    return std::clamp(next - now, 0.0, static_cast<double>(ticks) / rate);
}

}  // namespace rt::host
