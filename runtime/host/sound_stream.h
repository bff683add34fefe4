#pragma once
// Sound read from a file a piece at a time, as 44,100 Hz stereo floats.
//
// A SoundSource (sound_file.h) gives the file's own frames; a SoundStream
// converts them on the fly: mono is heard on both sides, the
// first two channels of a wider file are kept, and a file at another rate is
// resampled linearly. Nothing is decoded ahead of what is read.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/sound_file.h"

namespace rt::host {

constexpr int kOutputRate = 44100;

class SoundStream {
public:
    explicit SoundStream(std::unique_ptr<SoundSource> source);

    // Moves to a point given in output frames (1/44,100 s) from the start.
    void seek(std::int64_t outputFrame);
    // Fills `out` with up to `frames` stereo frames; returns how many it
    // wrote, fewer only at the end of the sound.
    std::int64_t read(float* out, std::int64_t frames);
    bool ended() const { return ended_; }

private:
    bool fetch(float& left, float& right);  // the next source frame as stereo

    std::unique_ptr<SoundSource> source_;
    int rate_;
    int channels_;
    std::vector<float> chunk_;
    std::int64_t chunkFrames_ = 0, chunkPos_ = 0;
    // Linear interpolation between two source frames; `phase_` counts in
    // 1/44,100 of a source frame, so the position stays exact however long
    // the sound runs.
    float prevL_ = 0, prevR_ = 0, nextL_ = 0, nextR_ = 0;
    std::int64_t phase_ = 0;
    bool primed_ = false;
    bool sourceDone_ = false;  // the source has no frame after next
    bool ended_ = false;
};

}  // namespace rt::host
