// Fuzz target: the browser's Ogg Vorbis decoder (libvorbisfile over libogg),
// built natively against Debian's libraries, as the wasm runs it: the whole
// file decoded from memory. A refusal must say what is wrong; a sound that
// decodes holds what it declares.
//
//   build-fuzz/tests/fuzz/vorbis_fuzz tests/fuzz/corpus/vorbis

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "runtime/web/vorbis_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto decoded = rt::web::decodeVorbis("fuzz.ogg", data, size);
    if (!decoded) {
        if (decoded.error().message.empty()) std::abort();
        return 0;
    }
    const auto& sound = decoded.value();
    if (sound.channels < 1 || sound.frames == 0 || !sound.planar) std::abort();
    // Every sample is read, so that a short buffer shows under ASan.
    volatile float sum = 0;
    for (std::size_t i = 0; i < sound.frames * static_cast<std::size_t>(sound.channels); ++i) sum = sum + sound.planar[i];
    return 0;
}
