#pragma once
// Ogg Vorbis files decoded to float samples inside the wasm (stb_vorbis), so
// that every browser plays the package's sounds, whatever its own decoders
// read: Safari's Web Audio does not decode Vorbis.

#include <string>
#include <vector>

#include "runtime/result.h"

namespace rt::web {

struct DecodedSound {
    int channels = 0;
    int sampleRate = 0;
    std::vector<float> planar;  // channel after channel, `frames` each
    std::size_t frames = 0;
};

Result<DecodedSound> decodeVorbisFile(const std::string& path);

}  // namespace rt::web
