#include "runtime/device/frame_clock.h"

#include <cmath>

namespace rt::device {

FrameClock::FrameClock(double framesPerSecond) : fps_(framesPerSecond > 0 ? framesPerSecond : 60) {}

void FrameClock::anchor(Source source, double now) {
    source_ = source;
    anchorTime_ = now;
    anchorTick_ = ticks_;
}

int FrameClock::advance(double wallSeconds, std::optional<double> audioSeconds) {
    Source want = audioSeconds ? Source::Audio : Source::Wall;
    double now = audioSeconds ? *audioSeconds : wallSeconds;
    if (want != source_) {
        // The tick just run stands at the start of the new source's count:
        // the next one follows a whole frame later.
        anchor(want, now);
        wallAnchorTime_ = wallSeconds;
        return 0;
    }
    double elapsed = (now - anchorTime_) * fps_;
    auto target = anchorTick_ + static_cast<std::uint64_t>(std::max(0.0, std::floor(elapsed + 1e-9)));
    if (target <= ticks_) return 0;
    std::uint64_t due = target - ticks_;
    int limit = source_ == Source::Audio ? kMaxAudioCatchUp : kMaxWallCatchUp;
    if (due > static_cast<std::uint64_t>(limit)) {
        ticks_ += 1;
        anchor(source_, now);
        wallAnchorTime_ = wallSeconds;
        return 1;
    }
    ticks_ = target;
    if (source_ == Source::Wall) wallAnchorTime_ = anchorTime_ + (ticks_ - anchorTick_) / fps_;
    else wallAnchorTime_ = wallSeconds;
    return static_cast<int>(due);
}

double FrameClock::secondsToNextTick(double wallSeconds) const {
    if (source_ == Source::Wall) {
        double next = anchorTime_ + (ticks_ + 1 - anchorTick_) / fps_;
        return std::max(0.0, next - wallSeconds);
    }
    // On the audio clock the next tick is about a frame after the last one.
    return std::max(0.0, wallAnchorTime_ + 1 / fps_ - wallSeconds);
}

}  // namespace rt::device
