#pragma once
// Time stretching with the pitch kept, for playing the frame-bound sounds at
// a slower pace: a tempo of 0.7 makes one second of a sound last 1/0.7
// seconds, at the voice's own pitch. The mixer (host/mixer.h) makes one per
// playing sound through a TimeStretchMaker, so it never knows the library
// behind it (SoundTouch on the desktop and in the browser,
// soundtouch/soundtouch_stretch.h; headless: HeadlessTimeStretch).
//
// 44,100 Hz stereo interleaved floats in and out. A change of tempo applies
// to what is stretched from then on, without a break in the sound.

#include <cstddef>
#include <functional>
#include <memory>

namespace rt {

class TimeStretch {
public:
    virtual ~TimeStretch() = default;
    // Tempos that are not above 0 are ignored.
    virtual void setTempo(double tempo) = 0;
    virtual double tempo() const = 0;
    // Forgets everything held: the next frames put start a new sound.
    virtual void clear() = 0;
    virtual void put(const float* frames, std::size_t count) = 0;
    // Frames ready to be taken.
    virtual std::size_t ready() const = 0;
    // Takes up to `count` frames into `out`; how many it took.
    virtual std::size_t take(float* out, std::size_t count) = 0;
};

using TimeStretchMaker = std::function<std::unique_ptr<TimeStretch>()>;

}  // namespace rt
