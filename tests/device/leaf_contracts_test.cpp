// The contracts of the drawing and sound leaves a platform gives the host
// (tests/contracts/), run here on the headless and desktop implementations;
// the browser's run in Chromium (tests/web/contracts/).

#include <gtest/gtest.h>

#include <cairo.h>
#include <sndfile.h>

#include <filesystem>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/device/cairo_canvas.h"
#include "runtime/device/sndfile_source.h"
#include "runtime/device/pango_shaper.h"
#include "runtime/headless/headless_backends.h"
#include "runtime/headless/headless_canvas.h"
#include "runtime/png/png_image_decoder.h"
#include "runtime/soundtouch/soundtouch_stretch.h"
#include "tests/contracts/canvas_contract.h"
#include "tests/contracts/image_decoder_contract.h"
#include "tests/contracts/shaper_contract.h"
#include "tests/contracts/sound_file_contract.h"
#include "tests/contracts/time_stretch_contract.h"

namespace {

using contracts::kCanvasSize;

// --- the canvas -------------------------------------------------------------

struct HeadlessCanvasImpl {
    rt::HeadlessCanvas canvas{kCanvasSize, kCanvasSize};
    rt::Rgba at(int x, int y) { return canvas.color(x, y); }
};

// The members are built in the order they stand, and each needs the one before: cr draws on
// surface, and canvas is given both cr and shaper. Moving canvas up would hand it things that are
// not built yet.
struct CairoCanvasImpl {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kCanvasSize, kCanvasSize);
    cairo_t* cr = cairo_create(surface);
    rt::device::PangoShaper shaper;
    rt::device::CairoCanvas canvas{cr, kCanvasSize, kCanvasSize, shaper};
    ~CairoCanvasImpl() {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    // Gives the pixel in straight colour. Cairo stores ARGB32 premultiplied, each colour already
    // multiplied by its alpha, so the colours are divided back here.
    rt::Rgba at(int x, int y) {
        // Cairo may hold back drawing until a flush, so the bytes are read only after one.
        cairo_surface_flush(surface);
        const unsigned char* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
        // A pixel is one 32-bit word in the machine's own byte order. Copied whole, it has alpha
        // in the top eight bits on either kind of machine.
        std::uint32_t p;
        std::memcpy(&p, row + 4 * x, 4);
        std::uint32_t a = p >> 24;
        // Adding a / 2 rounds to the nearest: v = 64 with a = 128 gives (64 * 255 + 64) / 128 =
        // 128. A clear pixel gives 0 instead of dividing by zero, and the result is held to 255 so
        // that it fits the byte.
        auto straight = [&](int shift) {
            std::uint32_t v = (p >> shift) & 0xff;
            return static_cast<std::uint8_t>(a == 0 ? 0 : std::min<std::uint32_t>(255, (v * 255 + a / 2) / a));
        };
        return rt::Rgba{straight(16), straight(8), straight(0), static_cast<std::uint8_t>(a)};
    }
};

using CanvasImpls = ::testing::Types<HeadlessCanvasImpl, CairoCanvasImpl>;
INSTANTIATE_TYPED_TEST_SUITE_P(Desktop, CanvasContract, CanvasImpls);

// --- the text shaper ----------------------------------------------------------

template <class S>
struct ShaperImpl {
    S shaper;
};

using ShaperImpls = ::testing::Types<ShaperImpl<rt::HeadlessShaper>, ShaperImpl<rt::device::PangoShaper>>;
INSTANTIATE_TYPED_TEST_SUITE_P(Desktop, ShaperContract, ShaperImpls);

// --- the time stretch -----------------------------------------------------

struct HeadlessStretch {
    rt::TimeStretchMaker make = rt::HeadlessTimeStretch::maker();
};
struct SoundTouchStretch {
    rt::TimeStretchMaker make = rt::soundtouch::makeSoundTouchStretch;
};

using TimeStretchImpls = ::testing::Types<HeadlessStretch, SoundTouchStretch>;
INSTANTIATE_TYPED_TEST_SUITE_P(Desktop, TimeStretchContract, TimeStretchImpls);

// --- sound files and pictures ------------------------------------------------

std::filesystem::path scratch(const std::string& name) {
    // The folder and the names in it are fixed, so a later run writes over the files of an earlier
    // one. create_directories accepts a folder that is already there.
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "leaf_contracts";
    std::filesystem::create_directories(dir);
    return dir / name;
}

// The ramp as a float WAV, and in Ogg Vorbis (the browser's file, read here
// by libsndfile too).
struct SndfileFiles {
    // The samples are written as floats, with no rounding to integers, so they must come back
    // exactly.
    static constexpr float kWithin = 0;
    std::string path = scratch("ramp.wav").string();
    SndfileFiles() {
        SF_INFO info{};
        // For writing, libsndfile needs the rate, the channels and the format filled in before
        // sf_open.
        info.samplerate = contracts::kRampRate;
        info.channels = 2;
        info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
        SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
        std::vector<float> frames = contracts::rampFrames();
        // sf_writef_float counts frames, not floats: with two channels it takes 2 * kRampFrames
        // values from the vector.
        sf_writef_float(f, frames.data(), contracts::kRampFrames);
        // Closing finishes the file; it has to happen before the opener reads it.
        sf_close(f);
    }
    rt::SoundOpener opener() { return rt::device::openSoundFile; }
};
struct SndfileVorbis {
    static constexpr float kWithin = 0.005f;  // lossy
    // The macro must be a string literal, since it is joined to the file name by the compiler.
    std::string path = COURSE_CONTRACT_DATA "/ramp.ogg";
    rt::SoundOpener opener() { return rt::device::openSoundFile; }
};
struct MemoryFiles {
    static constexpr float kWithin = 0;
    std::string path = "ramp.wav";
    rt::HeadlessSoundFiles files;
    MemoryFiles() { files.add(path, contracts::kRampRate, 2, contracts::rampFrames()); }
    rt::SoundOpener opener() { return files.opener(); }
};

using SoundFileImpls = ::testing::Types<MemoryFiles, SndfileFiles, SndfileVorbis>;
INSTANTIATE_TYPED_TEST_SUITE_P(Desktop, SoundFileContract, SoundFileImpls);

// The picture written by Cairo, read by every platform's libpng decoder.
struct PngPictures {
    rt::png::PngImageDecoder decoder;
    std::string path = scratch("four.png").string();
    PngPictures() {
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 2, 2);
        cairo_surface_flush(s);
        // Rows are copied one at a time because Cairo's stride may be longer than a row. One row
        // is two pixels of 4 bytes, 8 in all, and row 1 starts at element 2 of kPicture.
        for (int y = 0; y < 2; ++y)
            std::memcpy(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s),
                        contracts::kPicture + 2 * y, 8);
        // The pixels were changed behind Cairo's back, and it has to be told before it uses the
        // surface again.
        cairo_surface_mark_dirty(s);
        cairo_surface_write_to_png(s, path.c_str());
        cairo_surface_destroy(s);
    }
};
struct MemoryPictures {
    rt::HeadlessImageDecoder decoder;
    std::string path = "four.png";
    MemoryPictures() {
        decoder.images[path] = rt::Image{2, 2, {std::begin(contracts::kPicture), std::end(contracts::kPicture)}};
    }
};

using ImageDecoderImpls = ::testing::Types<MemoryPictures, PngPictures>;
INSTANTIATE_TYPED_TEST_SUITE_P(Desktop, ImageDecoderContract, ImageDecoderImpls);

}  // namespace
