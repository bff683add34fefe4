#pragma once
// The package's sounds, all written here: Ogg Vorbis, mono, at
// kTrackSampleRate, the same samples always giving the same bytes.
//
// A track sound is one recording as long as a clip, silent except where
// speech is laid. Frame f of the clip plays from (f - 1) / frameRate seconds
// in, so speech laid at frame f is heard when the playhead enters f.
//
// Encoding is the slow part of a rebuild, so an encoded sound is kept in the
// build cache (tools/build_cache.h) under a hash of its samples.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "runtime/result.h"
#include "tools/speech.h"

namespace build {

inline constexpr int kTrackSampleRate = kSpeechSampleRate;
// Vorbis quality, 0 (smallest) to 1: plenty for synthesized speech.
inline constexpr double kVorbisQuality = 0.35;

struct SpeechClip {
    int startFrame = 1;
    std::span<const float> samples;  // mono, kTrackSampleRate, -1..1; must outlive the encoding
};

// The sample at which frame `frame` (1-based) begins.
std::size_t sampleOfFrame(int frame, double frameRate);

// Encodes `frameCount` frames of sound at `frameRate`: silence with each clip
// mixed in from its start frame (a clip running past the end is cut there).
rt::Result<std::vector<std::uint8_t>> encodeTrackSound(int frameCount, double frameRate,
                                                       const std::vector<SpeechClip>& speech);

// Encodes samples at kTrackSampleRate as they are.
rt::Result<std::vector<std::uint8_t>> encodeSound(std::span<const float> samples, double quality = kVorbisQuality);

// Decodes a sound file's first channel, at its own rate (`rate`).
rt::Result<std::vector<float>> decodeSoundFile(const std::string& path, int& rate);

// The encoder picks a random stream serial number; this sets it on every page
// (and the pages' checksums) so that builds are reproducible.
void setOggSerial(std::vector<std::uint8_t>& ogg, std::uint32_t serial);

}  // namespace build
