// Fuzz target: the header checks on a package's pictures and sounds. The
// bytes are written to one scratch file and probed as a PNG and as a sound;
// every refusal must say what is wrong.
//
//   build-hardening-fuzz/tests/fuzz/asset_fuzz tests/fuzz/corpus/asset

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <unistd.h>

#include "content/asset_probe.h"

namespace {

const std::string& scratchFile() {
    static const std::string path = [] {
        const char* tmp = std::getenv("TMPDIR");
        return std::string(tmp && *tmp ? tmp : "/tmp") + "/asset_fuzz." + std::to_string(getpid());
    }();
    return path;
}

template <class T>
void checkRefusal(const rt::Result<T>& probed, const char* what) {
    if (!probed && probed.error().message.empty()) {
        std::fprintf(stderr, "asset_fuzz: a refused %s gave no reason\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        std::ofstream out(scratchFile(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    rt::Result<content::PictureInfo> picture = content::probePng(scratchFile());
    checkRefusal(picture, "picture");
    if (picture && (picture.value().width <= 0 || picture.value().height <= 0)) {
        std::fprintf(stderr, "asset_fuzz: a picture of no size was accepted\n");
        std::abort();
    }
    rt::Result<content::SoundInfo> sound = content::probeSound(scratchFile());
    checkRefusal(sound, "sound");
    if (sound && sound.value().seconds && !(*sound.value().seconds >= 0)) {
        std::fprintf(stderr, "asset_fuzz: a sound of negative or unknown length was accepted\n");
        std::abort();
    }
    return 0;
}
