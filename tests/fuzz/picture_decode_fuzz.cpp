// Fuzz target: a package's picture as the player takes it. The bytes are
// the PNG of a one-picture package, loaded as course-player and course-sim
// load it (the header probe and limits, then every row decoded once by
// libpng through the desktop's decoder); a picture that loads must then be
// decoded for drawing (rt::png::PngImageDecoder, every platform's), since
// the load-time check is at least as strict as the drawing, and to the very
// pixels that Cairo's own PNG reading gives. Every refusal must say what is
// wrong.
//
//   build-fuzz/tests/fuzz/picture_decode_fuzz tests/fuzz/corpus/asset

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <cairo.h>
#include <unistd.h>

#include "content/package_loader.h"
#include "runtime/device/asset_decoding.h"
#include "runtime/png/png_image_decoder.h"

namespace {

namespace fs = std::filesystem;

const fs::path& package() {
    static const fs::path dir = [] {
        const char* tmp = std::getenv("TMPDIR");
        fs::path made = fs::path(tmp && *tmp ? tmp : "/tmp") / ("picture_decode_fuzz." + std::to_string(getpid()));
        fs::create_directories(made);
        std::ofstream(made / "manifest.json")
            << R"({"format": 1, "stage": {"width": 10, "height": 10}, "frameRate": 10, "root": "main",)"
            << R"( "symbols": {"main": {"kind": "clip", "frames": 1, "children": [{"symbol": "pic"}]},)"
            << R"( "pic": {"kind": "bitmap", "file": "p.png"}}})";
        return made;
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path file = package() / "p.png";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    static const rt::device::DesktopAssetDecoder decoder;
    rt::Result<rt::Library> loaded = content::loadPackage(package().string(), &decoder);
    if (!loaded) {
        if (loaded.error().message.empty()) {
            std::fprintf(stderr, "picture_decode_fuzz: a refused picture gave no reason\n");
            std::abort();
        }
        return 0;
    }
    rt::png::PngImageDecoder drawing;
    rt::Result<rt::Image> decoded = drawing.decode(file.string());
    if (!decoded) {
        std::fprintf(stderr, "picture_decode_fuzz: a picture that loaded is refused by the drawing: %s\n",
                     decoded.error().message.c_str());
        std::abort();
    }
    cairo_surface_t* surface = cairo_image_surface_create_from_png(file.c_str());
    const cairo_status_t status = cairo_surface_status(surface);
    std::vector<std::uint32_t> cairos;
    if (status == CAIRO_STATUS_SUCCESS) {
        const bool opaque = cairo_image_surface_get_format(surface) == CAIRO_FORMAT_RGB24;
        for (int y = 0; y < cairo_image_surface_get_height(surface); ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface) +
                                                                      y * cairo_image_surface_get_stride(surface));
            for (int x = 0; x < cairo_image_surface_get_width(surface); ++x)
                cairos.push_back(opaque ? row[x] | 0xFF000000u : row[x]);
        }
    }
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "picture_decode_fuzz: a picture that loaded is refused by Cairo: %s\n",
                     cairo_status_to_string(status));
        std::abort();
    }
    if (cairos != decoded.value().pixels) {
        std::fprintf(stderr, "picture_decode_fuzz: the drawing's pixels are not Cairo's\n");
        std::abort();
    }
    return 0;
}
