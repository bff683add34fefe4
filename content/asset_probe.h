#pragma once
// Header checks on a package's asset files, done at load time so that a
// broken picture or sound is caught at start-up rather than when it is first
// drawn or heard. Only headers (and for some containers the tail) are read:
// decoding is the platform's job (rt::AssetDecoder, checked against these
// headers in content/asset_check.h).
//
// Every probe's work is bounded whatever the file holds: a chunk or block is
// skipped by its declared size, never read byte by byte, at most
// kProbeChunks of them are walked, and nothing is read past the file's size.

#include <cstdint>
#include <optional>
#include <string>

#include "runtime/result.h"

namespace content {

// The chunks or metadata blocks a probe walks before it gives up on a file.
// Real files have a handful: a WAV its format, data and a few metadata
// chunks, a FLAC its stream info, tags, a picture and some padding.
inline constexpr int kProbeChunks = 1000;

struct PictureInfo {
    int width = 0, height = 0;  // in pixels, from the IHDR chunk
    std::uint64_t fileBytes = 0;
};

// A PNG with its signature, a sane IHDR (size, bit depth, colour type,
// methods) and an end chunk.
// Errors are fragments ("not a PNG picture") for the caller to place.
rt::Result<PictureInfo> probePng(const std::string& file);

struct SoundInfo {
    enum class Container { Wav, Flac, OggVorbis, OggOpus };
    Container container = Container::Wav;
    // Playing time, when the headers tell it.
    std::optional<double> seconds;
    // Sample frames a second, and the frames the headers declare at that
    // rate (with `seconds`). An Ogg Opus stream counts at 48,000.
    std::int64_t rate = 0;
    std::optional<std::int64_t> frames;
    // The largest block the container's decoder works in, in frames: how
    // far a decoded length may lie from the declared one (a WAV's frame, a
    // FLAC's largest block, a Vorbis stream's long block, Opus's 120 ms).
    std::int64_t blockFrames = 1;
    // What the probe read of the file, in bytes.
    std::uint64_t bytesRead = 0;
};

// A WAV, FLAC or Ogg (Vorbis or Opus) file whose headers hold together.
rt::Result<SoundInfo> probeSound(const std::string& file);

}  // namespace content
