#pragma once
// The audio clock: how much sound the output device has played, smoothed
// between its callbacks. The device takes frames a buffer at a time and plays
// them over the following buffer's length, so the position heard is
// estimated as the frames taken before the last buffer plus the wall time
// since it was taken, never past the end of that buffer. It never moves back.

#include <algorithm>
#include <cstdint>
#include <mutex>

namespace rt::host {

class AudioClock {
public:
    explicit AudioClock(double rate = 44100) : rate_(rate) {}

    // Audio thread: the device has just taken `frames` more frames.
    void taken(std::uint64_t frames, double wallSeconds) {
        std::lock_guard<std::mutex> hold(lock_);
        total_ += frames;
        lastChunk_ = frames;
        lastWall_ = wallSeconds;
    }
    // Frames heard by `wallSeconds`.
    double frames(double wallSeconds) const {
        std::lock_guard<std::mutex> hold(lock_);
        double since = std::clamp((wallSeconds - lastWall_) * rate_, 0.0, static_cast<double>(lastChunk_));
        double heard = static_cast<double>(total_ - lastChunk_) + since;
        heard_ = std::max(heard_, heard);
        return heard_;
    }
    double seconds(double wallSeconds) const { return frames(wallSeconds) / rate_; }
    std::uint64_t framesTaken() const {
        std::lock_guard<std::mutex> hold(lock_);
        return total_;
    }

private:
    double rate_;
    mutable std::mutex lock_;
    std::uint64_t total_ = 0, lastChunk_ = 0;
    double lastWall_ = 0;
    mutable double heard_ = 0;
};

}  // namespace rt::host
