/*
 * Turns one sound or picture file into its decoded description or a fault. Sounds go through a
 * cache to a header probe, and Ogg Vorbis goes on to a full decode. Pictures go straight to the
 * PNG decoder on each call.
 */
#include "web/page_asset_decoder.h"

#include <sys/stat.h>

#include "content/asset_probe.h"
#include "runtime/png/png_picture.h"
#include "runtime/quoted.h"
#include "runtime/web/vorbis_decoder.h"

namespace web {

namespace {

rt::Result<rt::DecodedSound> decodeOnce(const std::string& file) {
    rt::Result<content::SoundInfo> probed = content::probeSound(file);
    if (!probed) return probed.error();
    const content::SoundInfo& info = probed.value();
    // Any other container reports its header's rate as one channel, with 1 frame when the header
    // gives no count.
    if (info.container != content::SoundInfo::Container::OggVorbis)
        return rt::DecodedSound{info.rate, 1, info.frames.value_or(1), false};
    rt::Result<rt::web::DecodedSound> decoded = rt::web::decodeVorbisFile(file);
    if (!decoded) {
        // The decoder names the file; the loader places the fault after its own name for it.
        std::string fault = decoded.error().message;
        // Only an exact leading match is cut, so a fault worded otherwise passes whole.
        const std::string named = "sound " + rt::quoted(file) + ": ";
        if (fault.compare(0, named.size(), named) == 0) fault.erase(0, named.size());
        return rt::Error{fault};
    }
    const rt::web::DecodedSound& sound = decoded.value();
    return rt::DecodedSound{sound.sampleRate, sound.channels, static_cast<std::int64_t>(sound.frames), false};
}

}  // namespace

rt::Result<rt::DecodedSound> PageAssetDecoder::decodeSound(const std::string& file, double) const {
    struct stat status {};
    // Without a size and time there is no key, so this result is not kept.
    if (::stat(file.c_str(), &status) != 0) return decodeOnce(file);
    // 2 s and 5 ns give 2000000005.
    const Version version{file, static_cast<long long>(status.st_size),
                          static_cast<long long>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec};
    auto known = decoded_.find(version);
    // Faults are kept too, so a refused file is decoded again only once its key changes.
    if (known == decoded_.end()) known = decoded_.emplace(version, decodeOnce(file)).first;
    return known->second;
}

rt::Result<rt::DecodedPicture> PageAssetDecoder::decodePicture(const std::string& file) const {
    return rt::png::decodePicture(file);
}

}  // namespace web
