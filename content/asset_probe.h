#pragma once
// Header checks on a package's asset files, done at load time so that a
// broken picture or sound is caught at start-up rather than when it is first
// drawn or heard. Only headers (and for some containers the tail) are read:
// decoding is the device layer's job.

#include <optional>
#include <string>

#include "runtime/result.h"

namespace content {

struct PictureInfo {
    int width = 0, height = 0;  // in pixels, from the IHDR chunk
};

// A PNG with its signature, a sane IHDR and an end chunk.
// Errors are fragments ("not a PNG picture") for the caller to place.
rt::Result<PictureInfo> probePng(const std::string& file);

struct SoundInfo {
    enum class Container { Wav, Flac, OggVorbis, OggOpus };
    Container container = Container::Wav;
    // Playing time, when the headers tell it.
    std::optional<double> seconds;
};

// A WAV, FLAC or Ogg (Vorbis or Opus) file whose headers hold together.
rt::Result<SoundInfo> probeSound(const std::string& file);

}  // namespace content
