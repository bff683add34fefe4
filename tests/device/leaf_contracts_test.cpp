// The contracts of the drawing and sound leaves a platform gives the host:
// the canvas, the text shaper and the time stretch. Each suite runs on every
// implementation in its list; a new platform's joins the list (the
// browser's run through tests/web).

#include <gtest/gtest.h>

#include <cairo.h>
#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

#include "runtime/device/cairo_canvas.h"
#include "runtime/device/cairo_image_decoder.h"
#include "runtime/device/sndfile_source.h"
#include "runtime/device/pango_shaper.h"
#include "runtime/headless/headless_backends.h"
#include "runtime/headless/headless_canvas.h"
#include "runtime/path_shapes.h"
#include "runtime/soundtouch/soundtouch_stretch.h"

namespace {

// --- the canvas -------------------------------------------------------------

constexpr int kSize = 16;
constexpr rt::Rgba kWhite{255, 255, 255, 255};
constexpr rt::Rgba kRed{255, 0, 0, 255};
constexpr rt::Rgba kBlue{0, 0, 255, 255};

struct HeadlessCanvasImpl {
    rt::HeadlessCanvas canvas{kSize, kSize};
    rt::Rgba at(int x, int y) { return canvas.color(x, y); }
};

struct CairoCanvasImpl {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSize, kSize);
    cairo_t* cr = cairo_create(surface);
    rt::device::PangoShaper shaper;
    rt::device::CairoCanvas canvas{cr, kSize, kSize, shaper};
    ~CairoCanvasImpl() {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    rt::Rgba at(int x, int y) {
        cairo_surface_flush(surface);
        const unsigned char* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
        std::uint32_t p;
        std::memcpy(&p, row + 4 * x, 4);
        std::uint32_t a = p >> 24;
        auto straight = [&](int shift) {
            std::uint32_t v = (p >> shift) & 0xff;
            return static_cast<std::uint8_t>(a == 0 ? 0 : std::min<std::uint32_t>(255, (v * 255 + a / 2) / a));
        };
        return rt::Rgba{straight(16), straight(8), straight(0), static_cast<std::uint8_t>(a)};
    }
};

template <class T>
struct CanvasContract : ::testing::Test {
    T impl;
    rt::Canvas& canvas() { return impl.canvas; }
    void frame() {
        canvas().beginFrame(rt::PixelRect{});
        canvas().clear(kWhite);
    }
    // Within one step of a channel (antialiasing and rounding aside).
    static void near(rt::Rgba got, rt::Rgba want, int within = 2) {
        EXPECT_NEAR(got.r, want.r, within);
        EXPECT_NEAR(got.g, want.g, within);
        EXPECT_NEAR(got.b, want.b, within);
    }
};

using Canvases = ::testing::Types<HeadlessCanvasImpl, CairoCanvasImpl>;
TYPED_TEST_SUITE(CanvasContract, Canvases);

TYPED_TEST(CanvasContract, AFilledRectangleCoversExactlyItsPixels) {
    this->frame();
    this->canvas().transform(rt::Affine::scaling(2, 2));
    this->canvas().fill(rt::rectPath(rt::Rect{1, 2, 3, 2}), kRed);  // pixels 2..7 by 4..7
    this->canvas().endFrame();
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            SCOPED_TRACE(::testing::Message() << "pixel " << x << "," << y);
            bool inside = x >= 2 && x < 8 && y >= 4 && y < 8;
            this->near(this->impl.at(x, y), inside ? kRed : kWhite, 0);
        }
}

TYPED_TEST(CanvasContract, DrawingStaysInsideTheFramesRegionAndTheClip) {
    this->frame();
    this->canvas().endFrame();
    this->canvas().beginFrame(rt::PixelRect{0, 0, 8, kSize});
    this->canvas().save();
    this->canvas().clipRect(rt::Rect{0, 0, kSize, 8});
    this->canvas().fill(rt::rectPath(rt::Rect{0, 0, kSize, kSize}), kBlue);
    this->canvas().restore();
    this->canvas().endFrame();
    this->near(this->impl.at(3, 3), kBlue, 0);
    {
        SCOPED_TRACE("outside the frame's region");
        this->near(this->impl.at(12, 3), kWhite, 0);
    }
    {
        SCOPED_TRACE("outside the clip");
        this->near(this->impl.at(3, 12), kWhite, 0);
    }
}

TYPED_TEST(CanvasContract, AColourLayerClampsEachChannel) {
    this->frame();
    rt::ColorTransform color;
    color.redMultiplier = 3;      // 200 * 3 clamps at 255
    color.greenOffset = -300;     // below 0 clamps at 0
    color.blueMultiplier = 0.5;   // 100 / 2
    this->canvas().beginLayer(rt::Rect{0, 0, kSize, kSize}, 1, color);
    this->canvas().fill(rt::rectPath(rt::Rect{0, 0, 8, 8}), rt::Rgba{200, 120, 100, 255});
    this->canvas().endLayer();
    this->canvas().endFrame();
    this->near(this->impl.at(4, 4), rt::Rgba{255, 0, 50, 255}, 1);
    {
        SCOPED_TRACE("what the layer left empty stays empty");
        this->near(this->impl.at(12, 12), kWhite, 0);
    }
}

TYPED_TEST(CanvasContract, GroupAlphaIsAppliedOnceOverOverlappingSquares) {
    this->frame();
    this->canvas().beginLayer(rt::Rect{0, 0, kSize, kSize}, 0.5, rt::ColorTransform{});
    this->canvas().fill(rt::rectPath(rt::Rect{0, 0, 10, 10}), kRed);
    this->canvas().fill(rt::rectPath(rt::Rect{6, 6, 10, 10}), kRed);
    this->canvas().endLayer();
    this->canvas().endFrame();
    rt::Rgba half{255, 128, 128, 255};
    this->near(this->impl.at(2, 2), half);
    {
        SCOPED_TRACE("the overlap is no darker than either square");
        this->near(this->impl.at(8, 8), half);
    }
    this->near(this->impl.at(13, 13), half);
    this->near(this->impl.at(13, 2), kWhite, 0);
}

TYPED_TEST(CanvasContract, AnImageIsStretchedOverItsBox) {
    rt::Image image;
    image.width = 2;
    image.height = 1;
    image.pixels = {0xFFFF0000u, 0xFF0000FFu};  // red, blue
    this->frame();
    this->canvas().drawImage(image, 8, 4);
    this->canvas().endFrame();
    this->near(this->impl.at(1, 1), kRed, 8);
    this->near(this->impl.at(6, 2), kBlue, 8);
    this->near(this->impl.at(10, 2), kWhite, 0);
    this->near(this->impl.at(2, 6), kWhite, 0);
}

// --- the text shaper ----------------------------------------------------------

template <class T>
struct ShaperContract : ::testing::Test {
    T shaper;
    rt::Font font{"DejaVu Sans", 20, false};
};

using Shapers = ::testing::Types<rt::HeadlessShaper, rt::device::PangoShaper>;
TYPED_TEST_SUITE(ShaperContract, Shapers);

TYPED_TEST(ShaperContract, WidthsAddUpAndCaretsNeverFall) {
    rt::TextShaper& shaper = this->shaper;
    const std::string words[] = {"Hello", " ", "world", "caf\xC3\xA9", "\xE2\x82\xAC" "5"};
    double sum = 0;
    std::string all;
    for (const std::string& w : words) {
        double width = shaper.width(this->font, w);
        EXPECT_GT(width, 0) << w;
        sum += width;
        all += w;
    }
    EXPECT_NEAR(shaper.width(this->font, all), sum, 0.5) << "no kerning across these joins worth a pixel";
    std::vector<double> xs = shaper.caretPositions(this->font, all);
    ASSERT_EQ(xs.size(), all.size() + 1);
    EXPECT_DOUBLE_EQ(xs.front(), 0);
    EXPECT_NEAR(xs.back(), shaper.width(this->font, all), 0.5);
    for (std::size_t i = 1; i < xs.size(); ++i) EXPECT_GE(xs[i], xs[i - 1]) << "at byte " << i;
    std::size_t e = all.find("\xC3\xA9");
    EXPECT_EQ(xs[e + 1], xs[e]) << "a byte inside a character has its character's x";
    rt::FontMetrics m = shaper.metrics(this->font);
    EXPECT_GT(m.ascent, 0);
    EXPECT_GT(m.descent, 0);
    EXPECT_NEAR(m.lineHeight(), this->font.size * 1.2, this->font.size * 0.5);
    EXPECT_GT(shaper.width(rt::Font{this->font.family, 40, false}, "Hello"), shaper.width(this->font, "Hello") * 1.5);
}

// --- the time stretch -----------------------------------------------------

struct HeadlessStretch {
    rt::TimeStretchMaker make = rt::HeadlessTimeStretch::maker();
};
struct SoundTouchStretch {
    rt::TimeStretchMaker make = rt::soundtouch::makeSoundTouchStretch;
};

template <class T>
struct TimeStretchContract : ::testing::Test {
    T impl;
};

using Stretches = ::testing::Types<HeadlessStretch, SoundTouchStretch>;
TYPED_TEST_SUITE(TimeStretchContract, Stretches);

TYPED_TEST(TimeStretchContract, ASlowerTempoLastsLongerByItsFraction) {
    for (double tempo : {1.0, 0.85, 0.7}) {
        SCOPED_TRACE(tempo);
        std::unique_ptr<rt::TimeStretch> stretch = this->impl.make();
        stretch->setTempo(tempo);
        stretch->setTempo(0);  // ignored
        EXPECT_DOUBLE_EQ(stretch->tempo(), tempo);
        constexpr std::size_t kFrames = 44100;
        std::vector<float> in(2 * kFrames), out(2 * 4096);
        for (std::size_t i = 0; i < kFrames; ++i)
            in[2 * i] = in[2 * i + 1] = 0.5f * static_cast<float>(std::sin(2 * M_PI * 440 * i / 44100.0));
        std::size_t taken = 0;
        for (std::size_t at = 0; at < kFrames; at += 1024) {
            stretch->put(in.data() + 2 * at, std::min<std::size_t>(1024, kFrames - at));
            while (stretch->ready() > 0) taken += stretch->take(out.data(), 4096);
        }
        // What is still held inside (a stretcher's own window) aside.
        EXPECT_NEAR(static_cast<double>(taken), kFrames / tempo, 0.1 * 44100) << "frames out for a second in";
        stretch->clear();
        EXPECT_EQ(stretch->ready(), 0u);
    }
}

// --- sound files and pictures ------------------------------------------------

std::filesystem::path scratch(const std::string& name) {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "leaf_contracts";
    std::filesystem::create_directories(dir);
    return dir / name;
}

// A stereo file at 22,050 Hz whose left sample k is k / 4096 and right is
// minus that, for 4096 frames; written as a WAV, and the same in memory.
std::vector<float> rampFrames() {
    std::vector<float> frames(2 * 4096);
    for (int k = 0; k < 4096; ++k) frames[2 * k] = -(frames[2 * k + 1] = -static_cast<float>(k) / 4096);
    return frames;
}

struct SndfileFiles {
    std::string path = scratch("ramp.wav").string();
    SndfileFiles() {
        SF_INFO info{};
        info.samplerate = 22050;
        info.channels = 2;
        info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
        SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
        std::vector<float> frames = rampFrames();
        sf_writef_float(f, frames.data(), 4096);
        sf_close(f);
    }
    rt::SoundOpener opener() { return rt::device::openSoundFile; }
};
struct MemoryFiles {
    std::string path = "ramp.wav";
    rt::HeadlessSoundFiles files;
    MemoryFiles() { files.add(path, 22050, 2, rampFrames()); }
    rt::SoundOpener opener() { return files.opener(); }
};

template <class T>
struct SoundFileContract : ::testing::Test {
    T impl;
};

using SoundFiles = ::testing::Types<MemoryFiles, SndfileFiles>;
TYPED_TEST_SUITE(SoundFileContract, SoundFiles);

TYPED_TEST(SoundFileContract, GivesTheFilesOwnFramesSeeksAndSaysWhatIsWrong) {
    auto opened = this->impl.opener()(this->impl.path);
    ASSERT_TRUE(opened) << opened.error().message;
    rt::SoundSource& source = *opened.value();
    EXPECT_EQ(source.sampleRate(), 22050);
    EXPECT_EQ(source.channels(), 2);
    std::vector<float> frames(2 * 6000);
    std::int64_t total = 0;
    while (std::int64_t n = source.read(frames.data() + 2 * total, 1000)) total += n;
    EXPECT_EQ(total, 4096) << "to the end, then nothing";
    EXPECT_FLOAT_EQ(frames[2 * 100], 100.0f / 4096);
    EXPECT_FLOAT_EQ(frames[2 * 100 + 1], -100.0f / 4096);
    ASSERT_TRUE(source.seek(2048));
    ASSERT_EQ(source.read(frames.data(), 1), 1);
    EXPECT_FLOAT_EQ(frames[0], 0.5f);
    auto missing = this->impl.opener()("no/such/file.ogg");
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().message.find("no/such/file.ogg"), std::string::npos) << "it says which file";
}

// A 2x2 picture: opaque red, half-transparent green, clear, opaque blue.
constexpr std::uint32_t kPicture[] = {0xFFFF0000u, 0x80008000u, 0x00000000u, 0xFF0000FFu};

struct CairoPictures {
    rt::device::CairoImageDecoder decoder;
    std::string path = scratch("four.png").string();
    CairoPictures() {
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 2, 2);
        cairo_surface_flush(s);
        for (int y = 0; y < 2; ++y)
            std::memcpy(cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s), kPicture + 2 * y, 8);
        cairo_surface_mark_dirty(s);
        cairo_surface_write_to_png(s, path.c_str());
        cairo_surface_destroy(s);
    }
};
struct MemoryPictures {
    rt::HeadlessImageDecoder decoder;
    std::string path = "four.png";
    MemoryPictures() { decoder.images[path] = rt::Image{2, 2, {std::begin(kPicture), std::end(kPicture)}}; }
};

template <class T>
struct ImageDecoderContract : ::testing::Test {
    T impl;
};

using Pictures = ::testing::Types<MemoryPictures, CairoPictures>;
TYPED_TEST_SUITE(ImageDecoderContract, Pictures);

TYPED_TEST(ImageDecoderContract, GivesPremultipliedPixelsRowByRowOrAnError) {
    rt::ImageDecoder& decoder = this->impl.decoder;
    auto image = decoder.decode(this->impl.path);
    ASSERT_TRUE(image) << image.error().message;
    ASSERT_EQ(image.value().width, 2);
    ASSERT_EQ(image.value().height, 2);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(image.value().pixels[i], kPicture[i]) << "pixel " << i;
    EXPECT_FALSE(decoder.decode("no/such/picture.png"));
}

}  // namespace
