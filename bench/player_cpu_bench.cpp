// CPU of the running course against a plain command-line audio player
// playing the same narration file, side by side in one run.
//
// The course runs as the application's main loop runs it, in real time: 60
// ticks a second, each followed by the sound output's pump, on the device
// sound output with SDL's audio driver (the dummy one when no sound card is
// there, which takes buffers at the real pace). Drawing is left out: it is
// measured on its own (device_bench, BM_DrawHomeFrame1080p) and the main
// loop draws only when what is shown changed. The figure is the process's
// CPU time (every thread) over the wall time, in percent of one core.
//
// The peer is sox's `play` (or `sox ... -t alsa`) writing the same file to
// the ALSA null device. That device takes sound as fast as it comes, so the
// peer's figure is its CPU time over the playing time of what it played:
// the work of decoding, converting and writing the same sound.
//
//   SDL_AUDIODRIVER=dummy player_cpu_bench

#include <benchmark/benchmark.h>

#include <SDL.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/course.h"
#include "grammar/names.h"
#include "lessons/names.h"
#include "practice/names.h"
#include "shell/names.h"
#include "runtime/frame.h"
#include "runtime/clip.h"
#include "runtime/host/device_audio.h"
#include "runtime/device/sdl_sound_driver.h"
#include "runtime/device/sndfile_source.h"
#include "runtime/soundtouch/soundtouch_stretch.h"
#include "runtime/host/steady_clock.h"
#include "runtime/headless/headless_services.h"
#include "runtime/stage.h"

extern char** environ;

namespace {

constexpr int kHomeFrame = 203;
constexpr double kSeconds = 10;

std::string packageDir() {
    const char* chosen = std::getenv("COURSE_PACKAGE");
    return chosen && *chosen ? chosen : COURSE_DEFAULT_PACKAGE_DIR;
}

double cpuSeconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void sleepUntil(double seconds) {
    double now = rt::host::steadySeconds();
    if (seconds <= now) return;
    double wait = seconds - now;
    timespec span{static_cast<time_t>(wait), static_cast<long>((wait - static_cast<double>(static_cast<time_t>(wait))) * 1e9)};
    nanosleep(&span, nullptr);
}

enum class Activity { Idle, Narrating };

// `kSeconds` of the course in real time after the intro, at `speed` (the
// speed control pressed until it shows it, so the narration is stretched and
// the ticks come at that fraction); CPU percent.
void runCourse(benchmark::State& state, Activity activity, double speed = 1) {
    rt::HeadlessServices headless;
    auto audio = std::make_unique<rt::host::DeviceAudio>(headless.events, headless.diagnostics,
                                                           rt::device::makeSdlSoundDriver(), rt::device::openSoundFile,
                                 rt::soundtouch::makeSoundTouchStretch);
    if (!audio->open()) {
        state.SkipWithError("no sound output, not even SDL's dummy one (set SDL_AUDIODRIVER=dummy)");
        return;
    }
    rt::Services services = headless.services();
    services.audio = audio.get();
    auto opened = app::Course::open(packageDir(), services);
    if (!opened) {
        state.SkipWithError(opened.error().message.c_str());
        return;
    }
    std::unique_ptr<app::Course> course = std::move(opened).value();
    rt::Stage& stage = course->stage();
    auto click = [&](std::string_view path) {
        if (rt::DisplayObject* object = stage.root().find(path)) stage.clickObject(*object);
        stage.processEvents();
    };
    for (int i = 1; i < kHomeFrame; ++i) rt::runFrame(stage);
    if (activity == Activity::Narrating) {
        // The shortest delay: the narration goes on from line to line.
        click(shell::kClock);
        rt::Clip* setting = stage.root().findClip(lessons::kDelaySettingPath);
        for (int i = 0; setting && i < setting->totalFrames(); ++i) {
            const std::string* label = setting->currentLabel();
            if (label && *label == "t1") break;
            click(shell::kNextDelayButton);
        }
        for (int i = 0; i < 3 && stage.speed() != speed; ++i) click(shell::kSpeedControl);
        click(shell::kPlayButton);
    } else {
        click(shell::kPauseButton);
    }
    // One tick a frame, as the main loop runs them at the frame rate.
    struct Host final : rt::FrameHost {
        rt::host::DeviceAudio& audio;
        explicit Host(rt::host::DeviceAudio& a) : audio(a) {}
        std::uint64_t ticksDue() override { return 1; }
        void pumpDevices() override { audio.pump(rt::host::steadySeconds()); }
    } host(*audio);
    double frame = 1.0 / (course->library().frameRate * stage.speed());
    for (auto _ : state) {
        double cpuStart = cpuSeconds(RUSAGE_SELF);
        double start = rt::host::steadySeconds();
        double next = start;
        while (rt::host::steadySeconds() - start < kSeconds) {
            rt::runFrame(stage, host);
            next += frame;
            sleepUntil(next);
        }
        double wall = rt::host::steadySeconds() - start;
        state.counters["cpu_percent"] = 100 * (cpuSeconds(RUSAGE_SELF) - cpuStart) / wall;
        state.counters["frames_rendered"] = static_cast<double>(audio->mixer().framesRendered());
    }
    course.reset();
    audio.reset();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void BM_CourseIdle(benchmark::State& state) { runCourse(state, Activity::Idle); }
BENCHMARK(BM_CourseIdle)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void BM_CourseNarrating(benchmark::State& state) { runCourse(state, Activity::Narrating); }
BENCHMARK(BM_CourseNarrating)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// Slow listening beside it: the same narration stretched to 0.7x.
void BM_CourseNarratingSlow(benchmark::State& state) { runCourse(state, Activity::Narrating, 0.7); }
BENCHMARK(BM_CourseNarratingSlow)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// sox playing the first kSeconds of line 1's narration track to ALSA's null
// device at the course's output rate.
void BM_PeerCommandLinePlayer(benchmark::State& state) {
    const std::string file = packageDir() + "/sounds/mysound.ogg";
    const std::string seconds = std::to_string(static_cast<int>(kSeconds));
    for (auto _ : state) {
        char* argv[] = {const_cast<char*>("sox"), const_cast<char*>("-q"), const_cast<char*>(file.c_str()),
                        const_cast<char*>("-r"), const_cast<char*>("44100"), const_cast<char*>("-c"),
                        const_cast<char*>("2"), const_cast<char*>("-t"), const_cast<char*>("alsa"),
                        const_cast<char*>("null"), const_cast<char*>("trim"), const_cast<char*>("0"),
                        const_cast<char*>(seconds.c_str()), nullptr};
        double before = cpuSeconds(RUSAGE_CHILDREN);
        pid_t child = 0;
        if (posix_spawnp(&child, "sox", nullptr, nullptr, argv, environ) != 0) {
            state.SkipWithError("sox is not installed");
            return;
        }
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("sox could not play to ALSA's null device");
            return;
        }
        state.counters["cpu_percent"] = 100 * (cpuSeconds(RUSAGE_CHILDREN) - before) / kSeconds;
    }
}
BENCHMARK(BM_PeerCommandLinePlayer)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
