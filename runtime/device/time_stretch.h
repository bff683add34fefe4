#pragma once
// Time stretching with the pitch kept, for playing the frame-bound sounds at
// a slower pace: a tempo of 0.7 makes one second of a sound last 1/0.7
// seconds, at the voice's own pitch. A thin wrapper over the SoundTouch
// library (its overlap-and-add stretching suits speech and costs little),
// so that no other file sees its header.
//
// 44,100 Hz stereo interleaved floats in and out. A change of tempo applies
// to what is stretched from then on, without a break in the sound.

#include <cstddef>
#include <memory>

namespace rt::device {

class TimeStretch {
public:
    TimeStretch();
    ~TimeStretch();
    TimeStretch(const TimeStretch&) = delete;
    TimeStretch& operator=(const TimeStretch&) = delete;

    void setTempo(double tempo);
    double tempo() const { return tempo_; }
    // Forgets everything held: the next frames put start a new sound.
    void clear();
    void put(const float* frames, std::size_t count);
    // Frames ready to be taken.
    std::size_t ready() const;
    // Takes up to `count` frames into `out`; how many it took.
    std::size_t take(float* out, std::size_t count);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    double tempo_ = 1;
};

}  // namespace rt::device
