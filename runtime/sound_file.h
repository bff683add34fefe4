#pragma once
// Opening a sound file of the package: its own frames (its rate, its
// channels), read a piece at a time. The mixer's streams (host/sound_stream.h)
// convert them to the output's rate and channels. Each platform gives its
// opener where it is assembled: libsndfile on the desktop
// (device/sndfile_source.h), libvorbis in the browser; headless runs give
// sounds made in memory (headless/headless_backends.h).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "runtime/result.h"

namespace rt {

class SoundSource {
public:
    virtual ~SoundSource() = default;
    virtual int sampleRate() const = 0;
    virtual int channels() const = 0;
    // Moves to a frame of the file's own rate; false when it cannot.
    virtual bool seek(std::int64_t frame) = 0;
    // Reads up to `frames` interleaved frames; fewer (0 at the end) when the
    // file runs out or fails.
    virtual std::int64_t read(float* interleaved, std::int64_t frames) = 0;
};

// Opens the file at `path`; an error saying what is wrong with it when it
// cannot be read as sound.
using SoundOpener = std::function<Result<std::unique_ptr<SoundSource>>(const std::string& path)>;

// Whether the file at `path` has arrived, for a platform that fetches the
// package in pieces (the page): a sound still on its way is not opened, and
// a playing clip that needs it holds the frame clock until it is in
// (host/mixer.h, host/frame_clock.h). Where every file is there from the
// start (the desktop, headless runs) there is none.
using SoundArrival = std::function<bool(const std::string& path)>;

}  // namespace rt
