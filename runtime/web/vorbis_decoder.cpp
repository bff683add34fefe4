/*
 * Decodes a whole Ogg Vorbis file into memory and hands it to the page as one array, channel after
 * channel. decodeVorbisFile gathers interleaved blocks and then reorders them; course_decode_sound
 * keeps the result in a global so that the pointer it returns outlives the call.
 */
#include "runtime/web/vorbis_decoder.h"

#include <emscripten.h>

#include <memory>

#define STB_VORBIS_NO_PUSHDATA_API
#include "stb/stb_vorbis.h"

namespace rt::web {

Result<DecodedSound> decodeVorbisFile(const std::string& path) {
    int error = 0;
    // The deleter closes the decoder on every way out, including the error returns below.
    std::unique_ptr<stb_vorbis, decltype(&stb_vorbis_close)> file(stb_vorbis_open_filename(path.c_str(), &error, nullptr),
                                                                 &stb_vorbis_close);
    if (!file) return Error{"sound " + path + ": not an Ogg Vorbis file (stb_vorbis error " + std::to_string(error) + ")"};
    stb_vorbis_info info = stb_vorbis_get_info(file.get());
    DecodedSound sound;
    sound.channels = info.channels;
    sound.sampleRate = static_cast<int>(info.sample_rate);
    if (sound.channels <= 0 || sound.sampleRate <= 0) return Error{"sound " + path + ": no audio in it"};
    std::vector<float> interleaved;
    // Room for 4096 frames, so 8192 floats in stereo.
    std::vector<float> block(4096 * static_cast<std::size_t>(sound.channels));
    for (;;) {
        // The last argument counts floats over all channels, but the result counts frames per
        // channel, hence the multiplication when the block is appended.
        int frames = stb_vorbis_get_samples_float_interleaved(file.get(), sound.channels, block.data(),
                                                              static_cast<int>(block.size()));
        if (frames <= 0) break;
        interleaved.insert(interleaved.end(), block.begin(), block.begin() + frames * sound.channels);
    }
    sound.frames = interleaved.size() / static_cast<std::size_t>(sound.channels);
    sound.planar.resize(interleaved.size());
    // Sample i of channel c moves from i * channels + c to c * frames + i: in stereo with 3
    // frames, the second channel's second sample goes from 3 to 4.
    for (std::size_t i = 0; i < sound.frames; ++i)
        for (int c = 0; c < sound.channels; ++c)
            sound.planar[static_cast<std::size_t>(c) * sound.frames + i] = interleaved[i * sound.channels + c];
    return sound;
}

}  // namespace rt::web

namespace {
rt::web::DecodedSound lastDecoded;
}

extern "C" {

// For the page's Web Audio: decodes the file and gives a pointer to the
// planar samples (valid until the next call), the counts through the three
// out-parameters; null with a message on the console when it cannot.
EMSCRIPTEN_KEEPALIVE const float* course_decode_sound(const char* path, int* channels, int* rate, int* frames) {
    auto decoded = rt::web::decodeVorbisFile(path);
    if (!decoded) {
        emscripten_log(EM_LOG_CONSOLE | EM_LOG_WARN, "%s", decoded.error().message.c_str());
        return nullptr;
    }
    // Replaces the previous sound's samples. A failed decode returns before this, leaving them and
    // the out-parameters untouched.
    lastDecoded = std::move(decoded).value();
    *channels = lastDecoded.channels;
    *rate = lastDecoded.sampleRate;
    *frames = static_cast<int>(lastDecoded.frames);
    return lastDecoded.planar.data();
}

}  // extern "C"
