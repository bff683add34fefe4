/*
 * Resamples by sliding a pair of neighbouring source frames, prev and next, along the source. seek
 * sets the source frame and the fraction and drops what was buffered. The next read primes the
 * pair, then interpolates, while fetch refills the chunk as it runs out.
 */
#include "runtime/host/sound_stream.h"

#include <algorithm>

namespace rt::host {

namespace {

constexpr std::int64_t kChunkFrames = 2048;

}  // namespace

SoundStream::SoundStream(std::unique_ptr<SoundSource> source)
    : source_(std::move(source)), rate_(source_->sampleRate()), channels_(source_->channels()) {
    chunk_.resize(static_cast<std::size_t>(kChunkFrames * channels_));
}

void SoundStream::seek(std::int64_t outputFrame) {
    outputFrame = std::max<std::int64_t>(outputFrame, 0);
    std::int64_t scaled = outputFrame * rate_;
    std::int64_t sourceFrame = scaled / kOutputRate;
    // At 22,050 Hz, output frame 3 scales to 66,150: source frame 1 and phase 22,050, halfway to
    // frame 2.
    phase_ = scaled % kOutputRate;
    chunkFrames_ = chunkPos_ = 0;
    primed_ = false;
    sourceDone_ = false;
    ended_ = !source_->seek(sourceFrame);
}

bool SoundStream::fetch(float& left, float& right) {
    if (chunkPos_ == chunkFrames_) {
        chunkFrames_ = source_->read(chunk_.data(), kChunkFrames);
        chunkPos_ = 0;
        if (chunkFrames_ <= 0) {
            chunkFrames_ = 0;
            return false;
        }
    }
    const float* f = chunk_.data() + chunkPos_ * channels_;
    left = f[0];
    right = channels_ > 1 ? f[1] : f[0];
    ++chunkPos_;
    return true;
}

std::int64_t SoundStream::read(float* out, std::int64_t frames) {
    if (ended_) return 0;
    if (!primed_) {
        if (!fetch(prevL_, prevR_)) {
            ended_ = true;
            return 0;
        }
        if (!fetch(nextL_, nextR_)) {
            nextL_ = prevL_;
            nextR_ = prevR_;
            sourceDone_ = true;
        }
        primed_ = true;
    }
    std::int64_t written = 0;
    while (written < frames) {
        float t = static_cast<float>(phase_) / kOutputRate;
        out[2 * written] = prevL_ + (nextL_ - prevL_) * t;
        out[2 * written + 1] = prevR_ + (nextR_ - prevR_) * t;
        ++written;
        phase_ += rate_;
        // A rate above kOutputRate passes several source frames per output frame: 88,200 Hz takes
        // this loop twice.
        while (phase_ >= kOutputRate) {
            phase_ -= kOutputRate;
            if (sourceDone_) {
                ended_ = true;
                return written;
            }
            prevL_ = nextL_;
            prevR_ = nextR_;
            // A failed fetch leaves next as it was, so the last frame is held until the phase
            // wraps once more.
            if (!fetch(nextL_, nextR_)) sourceDone_ = true;
        }
    }
    return written;
}

}  // namespace rt::host
