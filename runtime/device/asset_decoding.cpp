#include "runtime/device/asset_decoding.h"

#include <png.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <thread>
#include <vector>

#include "runtime/device/sndfile_source.h"

namespace rt::device {

Result<DecodedSound> DesktopAssetDecoder::decodeSound(const std::string& file, double atMostSeconds) const {
    Result<std::unique_ptr<SoundSource>> opened = openSoundSource(file);
    if (!opened) return opened.error();
    SoundSource& source = *opened.value();
    DecodedSound decoded;
    decoded.rate = source.sampleRate();
    decoded.channels = source.channels();
    // One read's frames, whatever the channel count: 64 KiB of floats.
    const std::int64_t chunk = std::max<std::int64_t>(1, 16384 / decoded.channels);
    std::vector<float> samples(static_cast<std::size_t>(chunk * decoded.channels));
    const double bound = std::ceil(std::max(atMostSeconds, 0.0) * double(decoded.rate));
    while (true) {
        std::int64_t got = source.read(samples.data(), chunk);
        if (got <= 0) break;
        if (double(decoded.frames) >= bound) {
            decoded.more = true;
            break;
        }
        decoded.frames += got;
    }
    return decoded;
}

namespace {

// libpng's errors come back through a long jump; the message is kept here
// on the way.
struct PngReading {
    std::FILE* file = nullptr;
    char error[160] = "";
};

void onPngError(png_structp png, png_const_charp message) {
    auto* reading = static_cast<PngReading*>(png_get_error_ptr(png));
    std::snprintf(reading->error, sizeof reading->error, "%s", message ? message : "unreadable");
    png_longjmp(png, 1);
}

// Warnings are what libpng mends or passes over (an ancillary chunk's bad
// checksum): Cairo draws such a picture, so it is no fault.
void onPngWarning(png_structp, png_const_charp) {}

}  // namespace

Result<DecodedPicture> DesktopAssetDecoder::decodePicture(const std::string& file) const {
    PngReading reading;
    reading.file = std::fopen(file.c_str(), "rb");
    if (!reading.file) return Error{"it cannot be read"};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &reading, onPngError, onPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        std::fclose(reading.file);
        return Error{"out of memory"};
    }
    // Nothing with a destructor lives between here and the reading's end:
    // a long jump skips destructors. One row, from libpng's own allocator;
    // volatile, since it is set after setjmp and read after the jump.
    png_bytep volatile row = nullptr;
    DecodedPicture decoded;
    if (setjmp(png_jmpbuf(png))) {
        png_free(png, row);
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(reading.file);
        return Error{reading.error};
    }
    png_init_io(png, reading.file);
    png_read_info(png, info);
    decoded.width = static_cast<int>(png_get_image_width(png, info));
    decoded.height = static_cast<int>(png_get_image_height(png, info));
    const int colour = png_get_color_type(png, info), depth = png_get_bit_depth(png, info);
    // The transforms Cairo's reading sets, so that a picture fails here as
    // it would fail there: to 8-bit RGBA.
    if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colour == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (depth == 16) png_set_strip_16(png);
    if (depth < 8) png_set_packing(png);
    if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    row = static_cast<png_bytep>(png_malloc(png, png_get_rowbytes(png, info)));
    for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < decoded.height; ++y) png_read_row(png, row, nullptr);
    // The chunks after the image, to the end chunk, their checksums too.
    png_read_end(png, info);
    png_free(png, row);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(reading.file);
    return decoded;
}

void DesktopAssetDecoder::forEach(std::size_t count, const std::function<void(std::size_t)>& job) const {
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i; (i = next.fetch_add(1)) < count;) job(i);
    };
    // All on workers: the thread that asks only waits.
    const std::size_t threads = std::min<std::size_t>(count, std::max(1u, std::thread::hardware_concurrency()));
    std::vector<std::thread> workers;
    for (std::size_t t = 0; t < threads; ++t) {
        try {
            workers.emplace_back(work);
        } catch (const std::exception&) {
            break;  // no more threads to be had: the ones running share the rest
        }
    }
    if (workers.empty()) work();
    for (std::thread& worker : workers) worker.join();
}

}  // namespace rt::device
