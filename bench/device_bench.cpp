// Device backends: drawing a frame at 1920x1080 through the real drawing
// code, the per-pixel colour transform, and the mixer's cost per device
// buffer while narration streams from files.

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <malloc.h>
#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>

#include "app/course.h"
#include "content/package_loader.h"
#include "runtime/device/asset_decoding.h"
#include "runtime/host/mixer.h"
#include "runtime/device/cairo_renderer.h"
#include "runtime/device/sndfile_source.h"
#include "runtime/soundtouch/soundtouch_stretch.h"
#include "runtime/host/scene_changes.h"
#include "runtime/host/scene_digest.h"
#include "runtime/frame.h"
#include "runtime/headless/headless_services.h"
#include "runtime/terminal_diagnostics.h"

namespace {

struct OpenCourse {
    rt::HeadlessServices services;
    std::unique_ptr<app::Course> course;
    std::string error;

    OpenCourse(const std::string& dir, app::Subsystems subsystems, int ticks) {
        app::Options options;
        options.subsystems = subsystems;
        auto opened = app::Course::open(dir, services.services(), options);
        if (!opened) {
            error = opened.error().message;
            return;
        }
        course = std::move(opened).value();
        for (int i = 0; i < ticks; ++i) rt::runFrame(course->stage());
    }
};

void drawFrames(benchmark::State& state, rt::Stage& stage, int width, int height) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    rt::device::CairoRenderer renderer;
    renderer.draw(stage, cr, width, height);  // caches warm, as after the first frame
    for (auto _ : state) {
        renderer.draw(stage, cr, width, height);
        cairo_surface_flush(surface);
        benchmark::ClobberMemory();
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

// The default course's home frame (root frame 203) at full HD.
void BM_DrawHomeFrame1080p(benchmark::State& state) {
    static OpenCourse run(app::defaultPackageDir(), app::Subsystems::All, 230);
    if (!run.course) {
        state.SkipWithError(("the default package does not open: " + run.error).c_str());
        return;
    }
    drawFrames(state, run.course->stage(), 1920, 1080);
}
BENCHMARK(BM_DrawHomeFrame1080p)->Unit(benchmark::kMillisecond)->UseRealTime();

// The sample package's last frame (every kind of symbol) at full HD.
void BM_DrawSampleFrame1080p(benchmark::State& state) {
    static OpenCourse run(COURSE_FIXTURE_PACKAGES "/sample", app::Subsystems::None, 45);
    if (!run.course) {
        state.SkipWithError(run.error.c_str());
        return;
    }
    drawFrames(state, run.course->stage(), 1920, 1080);
}
BENCHMARK(BM_DrawSampleFrame1080p)->Unit(benchmark::kMillisecond)->UseRealTime();

// The home frame with the lesson text recoloured (per-pixel transform).
void BM_DrawHomeFrameRecoloured1080p(benchmark::State& state) {
    static OpenCourse run(app::defaultPackageDir(), app::Subsystems::All, 230);
    if (!run.course) {
        state.SkipWithError(("the default package does not open: " + run.error).c_str());
        return;
    }
    rt::DisplayObject* txtcon = run.course->stage().root().find("txtcon");
    if (!txtcon) {
        state.SkipWithError("no txtcon on the home frame");
        return;
    }
    txtcon->setColorTransform(rt::ColorTransform{10, 10, 10, 1, 0, 0, 0, 0});
    drawFrames(state, run.course->stage(), 1920, 1080);
    txtcon->setColorTransform(rt::ColorTransform{});
}
BENCHMARK(BM_DrawHomeFrameRecoloured1080p)->Unit(benchmark::kMillisecond)->UseRealTime();

// What telling two drawings apart costs: the scene listed leaf by leaf, as
// the main loop lists it whenever the stage says something changed.
void BM_SceneDigestHomeFrame(benchmark::State& state) {
    static OpenCourse run(app::defaultPackageDir(), app::Subsystems::All, 230);
    if (!run.course) {
        state.SkipWithError(("the default package does not open: " + run.error).c_str());
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(rt::host::sceneDigest(run.course->stage()));
}
BENCHMARK(BM_SceneDigestHomeFrame)->Unit(benchmark::kMicrosecond);

// A line change as the main loop draws it at full HD: the scene listed, the
// changed region found and only that drawn again, over the picture of the
// line before. Each iteration steps one line on (the step itself is not
// timed); the figure to read is the median.
void BM_DrawLineChange1080p(benchmark::State& state) {
    OpenCourse run(app::defaultPackageDir(), app::Subsystems::All, 230);
    if (!run.course) {
        state.SkipWithError(("the default package does not open: " + run.error).c_str());
        return;
    }
    rt::Stage& stage = run.course->stage();
    rt::DisplayObject* next = stage.root().find("nextb");
    if (!next) {
        state.SkipWithError("no nextb on the home frame");
        return;
    }
    constexpr int kW = 1920, kH = 1080;
    std::vector<std::uint32_t> pixels(kW * kH);
    rt::PixelFrame frame{reinterpret_cast<std::uint8_t*>(pixels.data()), kW, kH, 4 * kW, false};
    rt::device::CairoRenderer renderer;
    renderer.draw(stage, frame);
    std::vector<rt::host::SceneLeaf> drawn = rt::host::sceneLeaves(stage);
    const rt::Rect whole{0, 0, run.course->library().stageWidth, run.course->library().stageHeight};
    double area = 0;
    for (auto _ : state) {
        state.PauseTiming();
        stage.clickObject(*next);
        rt::runFrame(stage);
        state.ResumeTiming();
        std::vector<rt::host::SceneLeaf> leaves = rt::host::sceneLeaves(stage);
        rt::Rect region = rt::host::changedRegion(drawn, leaves, whole);
        if (!region.empty()) renderer.drawRegion(stage, frame, region);
        benchmark::ClobberMemory();
        drawn = std::move(leaves);
        area += region.width * region.height / (whole.width * whole.height);
    }
    state.counters["region_share"] = area / static_cast<double>(state.iterations());
}
BENCHMARK(BM_DrawLineChange1080p)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(60)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();

// A mono test sound of `frames` frames at `rate`, written with libsndfile
// in `format`, `tone` giving each sample; false when it cannot be written.
bool writeTestSound(const std::filesystem::path& file, int rate, int format, sf_count_t frames,
                    const std::function<float(sf_count_t)>& tone) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    info.format = format;
    SNDFILE* f = sf_open(file.c_str(), SFM_WRITE, &info);
    if (!f) return false;
    std::vector<float> block(4096);
    for (sf_count_t at = 0; at < frames;) {
        const sf_count_t n = std::min<sf_count_t>(static_cast<sf_count_t>(block.size()), frames - at);
        for (sf_count_t k = 0; k < n; ++k) block[static_cast<std::size_t>(k)] = tone(at + k);
        sf_writef_float(f, block.data(), n);
        at += n;
    }
    sf_close(f);
    return true;
}

// The timed loop of a mixing benchmark: one device buffer of 512 frames
// rendered and the streams topped up, the clips started over every
// `restartEvery` buffers so that their sounds never end.
void mixBuffers(benchmark::State& state, rt::host::Mixer& mixer, rt::EventQueue& events,
                std::vector<rt::FrameSoundPlay>& playing, std::int64_t restartEvery) {
    std::vector<float> out(2 * 512);
    std::int64_t buffers = 0;
    for (auto _ : state) {
        mixer.render(out.data(), 512);
        mixer.pump(events);
        benchmark::DoNotOptimize(out.data());
        if (++buffers % restartEvery == 0) {
            for (auto& p : playing) p.continued = false;
            mixer.updateFrameSounds(playing);
            for (auto& p : playing) p.continued = true;
        }
    }
}

// Four narration tracks streamed from Ogg Vorbis files and mixed: the cost
// of one device buffer (512 frames, 11.6 ms of sound), decoding included.
void BM_MixFourStreamedTracks(benchmark::State& state) {
    namespace fs = std::filesystem;
    fs::path file = fs::temp_directory_path() / ("device_bench_" + std::to_string(::getpid()) + ".ogg");
    // A minute, a second at each pitch from 200 Hz up.
    if (!writeTestSound(file, 44100, SF_FORMAT_OGG | SF_FORMAT_VORBIS, 60 * 44100, [](sf_count_t at) {
            const double s = static_cast<double>(at / 44100), k = static_cast<double>(at % 44100);
            return static_cast<float>(0.3 * std::sin(2 * M_PI * (200 + s) * k / 44100.0));
        })) {
        state.SkipWithError("cannot write the test sound");
        return;
    }
    rt::TerminalDiagnostics diagnostics("device_bench");
    rt::host::Mixer mixer(rt::device::openSoundFile, rt::soundtouch::makeSoundTouchStretch, diagnostics);
    rt::EventQueue events;
    rt::SoundDef sound{file.string(), 1, 3600};
    std::vector<rt::FrameSoundPlay> playing;
    for (std::uint64_t clip = 1; clip <= 4; ++clip) playing.push_back({clip, &sound, int(clip) * 300, false});
    mixer.updateFrameSounds(playing);
    for (auto& p : playing) p.continued = true;
    mixBuffers(state, mixer, events, playing, 3000);  // started over before the files end
    state.SetItemsProcessed(state.iterations() * 512);
    fs::remove(file);
}
BENCHMARK(BM_MixFourStreamedTracks)->Unit(benchmark::kMicrosecond);

// One short sound (a 16 KB WAV, as a package may place it on many clips)
// played by N clips at once, each from its own point: the cost of one device
// buffer (512 frames), and what the mixer holds for them, as counters: the
// files open and the memory allocated once they all play.
void BM_MixOneSoundOnManyClips(benchmark::State& state) {
    namespace fs = std::filesystem;
    const auto clips = static_cast<std::uint64_t>(state.range(0));
    fs::path file = fs::temp_directory_path() / ("device_bench_" + std::to_string(::getpid()) + ".wav");
    if (!writeTestSound(file, 22050, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, [](sf_count_t k) {
            return static_cast<float>(0.3 * std::sin(2 * M_PI * 300 * static_cast<double>(k) / 22050.0));
        })) {
        state.SkipWithError("cannot write the test sound");
        return;
    }
    auto filesOpen = [] {
        return static_cast<double>(std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
    };
    // Bytes allocated and not freed (the sound files' decoders included),
    // which unlike the resident size does not hide what a freed block is
    // reused for.
    auto heapBytes = [] { return static_cast<double>(mallinfo2().uordblks); };
    const double filesBefore = filesOpen(), heapBefore = heapBytes();
    {
        rt::TerminalDiagnostics diagnostics("device_bench");
        rt::host::Mixer mixer(rt::device::openSoundFile, rt::soundtouch::makeSoundTouchStretch, diagnostics);
        rt::EventQueue events;
        rt::SoundDef sound{file.string(), 1, 120};
        std::vector<rt::FrameSoundPlay> playing;
        for (std::uint64_t clip = 1; clip <= clips; ++clip)
            playing.push_back({clip, &sound, static_cast<int>(clip % 20), false});
        mixer.updateFrameSounds(playing);
        for (auto& p : playing) p.continued = true;
        mixer.pump(events);
        state.counters["files_open"] = filesOpen() - filesBefore;
        state.counters["heap_MB"] = (heapBytes() - heapBefore) / (1 << 20);
        mixBuffers(state, mixer, events, playing, 16);  // started over before the sound ends
    }
    state.SetItemsProcessed(state.iterations() * 512);
    fs::remove(file);
}
BENCHMARK(BM_MixOneSoundOnManyClips)->Arg(64)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The default package loaded as course-player loads it, in real time: the
// headers only (as before every file was decoded at load), then every sound
// and picture decoded, side by side (a thread a core) or on one thread.
class OneThreadDecoder final : public rt::AssetDecoder {
public:
    rt::Result<rt::DecodedSound> decodeSound(const std::string& file, double atMostSeconds) const override {
        return desktop_.decodeSound(file, atMostSeconds);
    }
    rt::Result<rt::DecodedPicture> decodePicture(const std::string& file) const override {
        return desktop_.decodePicture(file);
    }

private:
    rt::device::DesktopAssetDecoder desktop_;
};

void loadDefaultPackage(benchmark::State& state, const rt::AssetDecoder* decoder) {
    for (auto _ : state) {
        rt::Result<rt::Library> loaded = content::loadPackage(app::defaultPackageDir(), decoder);
        if (!loaded) {
            state.SkipWithError(loaded.error().message.c_str());
            return;
        }
        benchmark::DoNotOptimize(loaded.value().symbols.size());
    }
}
void BM_LoadDefaultPackageHeadersOnly(benchmark::State& state) { loadDefaultPackage(state, nullptr); }
void BM_LoadDefaultPackageDecodedSideBySide(benchmark::State& state) {
    const rt::device::DesktopAssetDecoder decoder;
    loadDefaultPackage(state, &decoder);
}
void BM_LoadDefaultPackageDecodedOnOneThread(benchmark::State& state) {
    const OneThreadDecoder decoder;
    loadDefaultPackage(state, &decoder);
}
BENCHMARK(BM_LoadDefaultPackageHeadersOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadDefaultPackageDecodedSideBySide)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadDefaultPackageDecodedOnOneThread)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
