// Fuzz target: a package's sound as the player takes it. The bytes are the
// sound file of a one-clip package, loaded as course-player and course-sim
// load it (the header probe, then the whole file decoded once by libsndfile
// through the desktop's decoder and held against its headers); a sound that
// loads is then played a second through the mixer's stream (libsndfile
// again, resampled to 44,100 Hz). Every refusal must say what is wrong.
//
//   build-fuzz/tests/fuzz/sound_decode_fuzz tests/fuzz/corpus/asset

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "content/package_loader.h"
#include "runtime/device/asset_decoding.h"
#include "runtime/device/sndfile_source.h"
#include "runtime/host/sound_stream.h"

namespace {

namespace fs = std::filesystem;

// A package folder of this process's own: the manifest once, the sound
// rewritten for each input. Ten frames at ten a second: a second heard.
const fs::path& package() {
    static const fs::path dir = [] {
        const char* tmp = std::getenv("TMPDIR");
        fs::path made = fs::path(tmp && *tmp ? tmp : "/tmp") / ("sound_decode_fuzz." + std::to_string(getpid()));
        fs::create_directories(made);
        std::ofstream(made / "manifest.json")
            << R"({"format": 1, "stage": {"width": 10, "height": 10}, "frameRate": 10, "root": "main",)"
            << R"( "symbols": {"main": {"kind": "clip", "frames": 10, "sound": {"file": "s.bin", "frames": 10}}}})";
        return made;
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        std::ofstream out(package() / "s.bin", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    static const rt::device::DesktopAssetDecoder decoder;
    rt::Result<rt::Library> loaded = content::loadPackage(package().string(), &decoder);
    if (!loaded) {
        if (loaded.error().message.empty()) {
            std::fprintf(stderr, "sound_decode_fuzz: a refused sound gave no reason\n");
            std::abort();
        }
        return 0;
    }
    // Loaded: the mixer must be able to open it and play what is heard.
    auto source = rt::device::openSoundFile((package() / "s.bin").string());
    if (!source) {
        std::fprintf(stderr, "sound_decode_fuzz: a sound that loaded does not open: %s\n",
                     source.error().message.c_str());
        std::abort();
    }
    rt::host::SoundStream stream(std::move(source).value());
    std::vector<float> out(2 * 4096);
    for (std::int64_t played = 0; played < rt::host::kOutputRate && !stream.ended();) {
        std::int64_t n = stream.read(out.data(), 4096);
        if (n <= 0) break;
        played += n;
    }
    return 0;
}
