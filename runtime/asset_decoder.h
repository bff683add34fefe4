#pragma once
// Decoding a package's sounds and pictures whole, once, at load time, with
// the decoders that will play and draw them, so that a file that would fail
// later is refused before anything plays. Nothing decoded is kept.
//
// This is the leaf: a platform decodes. What a decoded file must show (its
// length against its headers, its rate within bounds) and the messages are
// the loader's, the same on every platform (content/asset_check.h).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "runtime/result.h"

namespace rt {

struct DecodedSound {
    std::int64_t rate = 0;    // sample frames a second, as the decoder gives them
    int channels = 0;
    std::int64_t frames = 0;  // sample frames decoded, at `rate`
    bool more = false;        // decoding stopped at the bound it was given, with audio left
};

struct DecodedPicture {
    int width = 0, height = 0;  // in pixels
};

class AssetDecoder {
public:
    virtual ~AssetDecoder() = default;

    // Decodes FILE from its start, streaming and discarding, to its end or
    // to `atMostSeconds` of sound (one read more at most), whichever comes
    // first: the caller's bound on the work. An error says what is wrong,
    // to be placed after the file's name.
    virtual Result<DecodedSound> decodeSound(const std::string& file, double atMostSeconds) const = 0;
    // Decodes every row of FILE, one row held at a time.
    virtual Result<DecodedPicture> decodePicture(const std::string& file) const = 0;

    // Runs job(0) to job(count - 1), each once, and returns when all have
    // run. The decoding calls above may be made from several jobs at once:
    // a decoder that has threads runs the jobs side by side, off the thread
    // that asked.
    virtual void forEach(std::size_t count, const std::function<void(std::size_t)>& job) const {
        for (std::size_t i = 0; i < count; ++i) job(i);
    }
};

}  // namespace rt
