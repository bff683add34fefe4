// The decoder as the page calls it: the wasm's one export for sounds.
#include <emscripten.h>

#include "runtime/web/vorbis_decoder.h"

namespace {
rt::web::DecodedSound lastDecoded;
}

extern "C" {

// For the page's Web Audio: decodes the file and gives a pointer to the
// planar samples (valid until the next call), the counts through the three
// out-parameters; null when the file is refused, with the one line that
// says why on the console. A refused file traps nothing.
EMSCRIPTEN_KEEPALIVE const float* course_decode_sound(const char* path, int* channels, int* rate, int* frames) {
    auto decoded = rt::web::decodeVorbisFile(path);
    if (!decoded) {
        emscripten_log(EM_LOG_CONSOLE | EM_LOG_WARN, "%s", decoded.error().message.c_str());
        return nullptr;
    }
    lastDecoded = std::move(decoded).value();
    *channels = lastDecoded.channels;
    *rate = lastDecoded.sampleRate;
    *frames = static_cast<int>(lastDecoded.frames);
    return lastDecoded.planar.get();
}

}  // extern "C"
