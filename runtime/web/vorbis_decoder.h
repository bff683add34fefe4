#pragma once
// Ogg Vorbis files decoded to float samples (libvorbisfile over libogg), so
// that every browser plays the package's sounds, whatever its own decoders
// read: Safari's Web Audio does not decode Vorbis. The web edition compiles
// both libraries into the wasm from Debian's sources; the native build
// links Debian's own, for the tests and the fuzz target.
//
// A file is refused, with one message naming it and the fault, when it is
// not one Vorbis stream, declares a rate outside 1,000 to 384,000 Hz or a
// length beyond kMaxDecodedSamples, is damaged on the way, or decodes to a
// sample count more than one block away from the one its last page
// declares. Nothing is kept of a refused file.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/result.h"

namespace rt::web {

// Samples (frames times channels) a decoded sound may hold: 512 MiB of
// floats, 25 minutes of 44,100 Hz stereo. The declared length is checked
// before anything is decoded, so an absurd one costs nothing.
inline constexpr long long kMaxDecodedSamples = 128ll << 20;
inline constexpr long kMinRate = 1'000;
inline constexpr long kMaxRate = 384'000;

struct DecodedSound {
    int channels = 0;
    int sampleRate = 0;
    std::size_t frames = 0;
    // Channel after channel, `frames` each. Allocated without throwing, so
    // that a heap that cannot grow is a message, not a trap.
    std::unique_ptr<float[]> planar;
};

// `name` names the file in messages.
Result<DecodedSound> decodeVorbis(std::string_view name, const unsigned char* bytes, std::size_t size);
Result<DecodedSound> decodeVorbisFile(const std::string& path);

}  // namespace rt::web
