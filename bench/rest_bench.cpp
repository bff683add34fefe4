// The player at rest and narrating, as the application runs it: its own main
// loop on a real window (Xvfb under scripts/bench), the device sound output
// (SDL's dummy driver without a sound card: it takes sound at the real
// pace), beside mpv playing the same sound with no video and no output
// (`mpv --no-video --ao=null`, which also keeps the real pace).
//
// Figures, over kSeconds of wall time each:
//   cpu_percent     CPU time of the whole process (every thread) over the
//                   wall time, in percent of one core;
//   wakeups_per_s   voluntary context switches of every thread (from
//                   /proc/<pid>/task/*/status) a second;
//   main_wakeups_per_s, main_cpu_percent  the same, of the main thread
//                   alone (the loop; the rest are the sound device's and the
//                   libraries' threads).
//
// Cases: paused on the home frame with the background sound, the pointer
// never over a control; the same after the pointer has passed over every
// lesson button and every tile; narrating line after line; and the peers.
//
//   xvfb-run -a rest_bench

#include <benchmark/benchmark.h>

#include <SDL.h>
#include <dirent.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <chrono>
#include <fstream>
#include <sstream>
#include <memory>
#include <string>
#include <thread>

#include "app/course.h"
#include "runtime/device/cairo_renderer.h"
#include "runtime/device/desktop_backends.h"
#include "runtime/device/device_window.h"
#include "runtime/clip.h"
#include "runtime/host/device_services.h"
#include "runtime/host/host_loop.h"
#include "runtime/host/steady_clock.h"
#include "runtime/frame.h"
#include "runtime/stage.h"
#include "shell/lesson_menu.h"
#include "shell/startup.h"

extern char** environ;

namespace {

constexpr double kSeconds = 10;

std::string packageDir() {
    const char* chosen = std::getenv("COURSE_PACKAGE");
    return chosen && *chosen ? chosen : COURSE_DEFAULT_PACKAGE_DIR;
}

double cpuSecondsOfSelf() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

long voluntarySwitches(const std::string& statusFile) {
    std::ifstream in(statusFile);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0) return std::stol(line.substr(24));
    return 0;
}

// Voluntary context switches of every thread of `pid`.
long processSwitches(pid_t pid) {
    std::string dir = "/proc/" + std::to_string(pid) + "/task";
    long total = 0;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') total += voluntarySwitches(dir + "/" + e->d_name + "/status");
        closedir(d);
    }
    return total;
}

// CPU seconds (user and system) of every thread of `pid`, from /proc (or of
// one thread, given its stat file).
double cpuSecondsIn(const std::string& statFile) {
    std::ifstream in(statFile);
    std::string stat((std::istreambuf_iterator<char>(in)), {});
    std::size_t close = stat.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(stat.substr(close + 2));
    std::string skip;
    for (int i = 3; i < 14; ++i) fields >> skip;  // state .. cmajflt
    double user = 0, system = 0;
    fields >> user >> system;
    return (user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double processCpuSeconds(pid_t pid) { return cpuSecondsIn("/proc/" + std::to_string(pid) + "/stat"); }
double mainThreadCpuSeconds() { return cpuSecondsIn("/proc/self/task/" + std::to_string(getpid()) + "/stat"); }

enum class Activity { Paused, PausedAfterHover, Narrating };

void runPlayer(benchmark::State& state, Activity activity) {
    setenv("SDL_AUDIODRIVER", std::getenv("SDL_AUDIODRIVER") ? std::getenv("SDL_AUDIODRIVER") : "dummy", 1);
    rt::device::prepareSdl();
    auto services = std::make_unique<rt::host::DeviceServices>(rt::device::desktopBackends("rest_bench"));
    services->audio.open();
    auto opened = app::Course::open(packageDir(), services->services());
    if (!opened) {
        state.SkipWithError(opened.error().message.c_str());
        return;
    }
    std::unique_ptr<app::Course> course = std::move(opened).value();
    rt::Stage& stage = course->stage();
    auto window = rt::device::DeviceWindow::open("rest_bench", course->library().stageWidth,
                                                 course->library().stageHeight, rt::device::WindowMode::Windowed);
    if (!window) {
        state.SkipWithError(("no window (run under xvfb-run): " + window.error().message).c_str());
        return;
    }
    services->platform.attach(window.value().get());
    auto click = [&](const std::string& path) {
        if (rt::DisplayObject* object = stage.root().find(path)) stage.clickObject(*object);
        stage.processEvents();
    };
    while (stage.tickCount() + 1 < static_cast<std::uint64_t>(shell::kHomeFrame)) rt::runFrame(stage);
    if (activity == Activity::Narrating) {
        click("clock");  // the shortest delay: the narration goes on from line to line
        for (int i = 0; i < 8; ++i) {
            rt::Clip* setting = stage.root().findClip("timerr");
            const std::string* label = setting ? setting->currentLabel() : nullptr;
            if (!setting || (label && *label == "t1")) break;
            click("nextt");
        }
        click("playb");
    } else {
        click("puseb");
    }
    if (activity == Activity::PausedAfterHover) {
        std::vector<std::string> controls;
        for (int lesson = 1; lesson <= shell::kLessonCount; ++lesson) controls.push_back("lesson" + std::to_string(lesson));
        for (const char* tile : {"a1", "quizee", "vocabulary", "record"}) controls.push_back(tile);
        for (const std::string& path : controls) {
            rt::DisplayObject* object = stage.root().find(path);
            if (!object) continue;
            stage.pointerOnto(*object);
            for (int i = 0; i < 20; ++i) rt::runFrame(stage);  // its hover animation under way
            stage.pointerOffOf(*object);
        }
    }
    // Settled: whatever the pause or the hover started has run its course.
    for (int i = 0; i < 120; ++i) rt::runFrame(stage);
    rt::device::CairoRenderer renderer;
    for (auto _ : state) {
        rt::host::LoopOptions options;
        options.quitAfterTicks = stage.tickCount() + static_cast<std::uint64_t>(kSeconds * course->library().frameRate);
        double cpu = cpuSecondsOfSelf();
        double mainCpu = mainThreadCpuSeconds();
        long all = processSwitches(getpid());
        long main = voluntarySwitches("/proc/self/status");
        double start = rt::host::steadySeconds();
        rt::host::runMainLoop(stage, *services, *window.value(), renderer, options);
        double wall = rt::host::steadySeconds() - start;
        state.counters["cpu_percent"] = 100 * (cpuSecondsOfSelf() - cpu) / wall;
        state.counters["main_cpu_percent"] = 100 * (mainThreadCpuSeconds() - mainCpu) / wall;
        state.counters["wakeups_per_s"] = static_cast<double>(processSwitches(getpid()) - all) / wall;
        state.counters["main_wakeups_per_s"] = static_cast<double>(voluntarySwitches("/proc/self/status") - main) / wall;
    }
    services->platform.attach(nullptr);
    course.reset();
    window.value().reset();
    services.reset();
    SDL_Quit();
}

void BM_RestPausedAtHome(benchmark::State& state) { runPlayer(state, Activity::Paused); }
BENCHMARK(BM_RestPausedAtHome)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void BM_RestPausedAtHomeAfterHover(benchmark::State& state) { runPlayer(state, Activity::PausedAfterHover); }
BENCHMARK(BM_RestPausedAtHomeAfterHover)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void BM_Narrating(benchmark::State& state) { runPlayer(state, Activity::Narrating); }
BENCHMARK(BM_Narrating)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// mpv with no video and no output, for kSeconds: looping the file, or once.
void runMpv(benchmark::State& state, const std::string& file, bool loop) {
    std::string length = "--length=" + std::to_string(static_cast<int>(kSeconds));
    std::vector<std::string> args{"mpv", "--no-video", "--ao=null", "--no-config", "--really-quiet", "--no-terminal"};
    if (loop) args.push_back("--loop-file=inf");
    else args.push_back(length);
    args.push_back(file);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto _ : state) {
        pid_t child = 0;
        if (posix_spawnp(&child, "mpv", nullptr, nullptr, argv.data(), environ) != 0) {
            state.SkipWithError("mpv is not installed");
            return;
        }
        // Measured from a second in, past its start-up, to kSeconds later.
        std::this_thread::sleep_for(std::chrono::seconds(1));
        double cpu = processCpuSeconds(child);
        long switches = processSwitches(child);
        double start = rt::host::steadySeconds();
        std::this_thread::sleep_for(std::chrono::duration<double>(loop ? kSeconds : kSeconds - 2));
        double wall = rt::host::steadySeconds() - start;
        state.counters["cpu_percent"] = 100 * (processCpuSeconds(child) - cpu) / wall;
        state.counters["wakeups_per_s"] = static_cast<double>(processSwitches(child) - switches) / wall;
        kill(child, SIGTERM);
        int status = 0;
        waitpid(child, &status, 0);
    }
}

void BM_PeerMpvLoopingTheBackground(benchmark::State& state) {
    runMpv(state, packageDir() + "/sounds/home_pad_low.ogg", true);
}
BENCHMARK(BM_PeerMpvLoopingTheBackground)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void BM_PeerMpvPlayingTheNarration(benchmark::State& state) {
    runMpv(state, packageDir() + "/sounds/mysound.ogg", false);
}
BENCHMARK(BM_PeerMpvPlayingTheNarration)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
