#pragma once
// The sound laid along a narration track: one mono recording as long as the
// track, silent except where speech is laid. Frame f of the track plays from
// (f - 1) / frameRate seconds in, so speech laid at frame f is heard when the
// playhead enters f.

#include <cstdint>
#include <vector>

#include "runtime/result.h"

namespace build {

inline constexpr int kTrackSampleRate = 22050;

struct SpeechClip {
    int startFrame = 1;
    std::vector<float> samples;  // mono, kTrackSampleRate, -1..1
};

// Encodes `frameCount` frames of sound at `frameRate` as Ogg Vorbis, mono,
// kTrackSampleRate: silence with each clip mixed in from its start frame
// (a clip running past the end is cut there). The same input gives the same
// bytes.
rt::Result<std::vector<std::uint8_t>> encodeTrackSound(int frameCount, double frameRate,
                                                       const std::vector<SpeechClip>& speech);

// The encoder picks a random stream serial number; this sets it on every page
// (and the pages' checksums) so that builds are reproducible.
void setOggSerial(std::vector<std::uint8_t>& ogg, std::uint32_t serial);

}  // namespace build
