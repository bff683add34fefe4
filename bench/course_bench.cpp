// The whole course on the headless services: what an hour of it costs in
// ticks, how long the default package takes from the folder to its first
// tick, and the peak memory of a whole run of the course and of a ten-minute
// take in the voice recorder.
//
//   course_bench                                 every figure
//   course_bench --benchmark_filter=SimulatedHour
//
// The lesson loop runs with the shortest delay setting, so every tick of
// the hour has narration, cues, delays and line changes in it as a learner
// who only listens would have. Peak memory is measured in a child process
// each, so that one figure does not carry the other's high-water mark.

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/course.h"
#include "grammar/names.h"
#include "lessons/names.h"
#include "practice/names.h"
#include "shell/names.h"
#include "runtime/frame.h"
#include "runtime/clip.h"
#include "runtime/headless/headless_services.h"
#include "runtime/stage.h"

namespace {

namespace fs = std::filesystem;

constexpr int kHomeFrame = 203;
constexpr std::uint64_t kTicksPerHour = 216'000;  // 60 frames a second
// Ten minutes of microphone at 44,100 samples a second.
constexpr std::uint64_t kTakeSamples = 10ull * 60 * 44'100;

std::string packageDir() {
    const char* chosen = std::getenv("COURSE_PACKAGE");
    return chosen && *chosen ? chosen : COURSE_DEFAULT_PACKAGE_DIR;
}

// One run of the course on the headless services.
struct Run {
    rt::HeadlessServices services;
    std::unique_ptr<app::Course> course;

    bool open(benchmark::State& state) {
        auto opened = app::Course::open(packageDir(), services.services());
        if (!opened) {
            state.SkipWithError(opened.error().message.c_str());
            return false;
        }
        course = std::move(opened).value();
        return true;
    }
    rt::Stage& stage() { return course->stage(); }
    void tick(std::uint64_t n) {
        for (std::uint64_t i = 0; i < n; ++i) rt::runFrame(stage());
    }
    void click(std::string_view path) {
        if (rt::DisplayObject* object = stage().root().find(path)) stage().clickObject(*object);
        stage().processEvents();
    }
    // The intro, then the delay setting stepped to "t1": the lesson player
    // loops on its own from here.
    bool toLoopingHome(benchmark::State& state) {
        tick(kHomeFrame - 1);
        click(shell::kClock);
        rt::Clip* setting = stage().root().findClip(lessons::kDelaySettingPath);
        for (int i = 0; setting && i < setting->totalFrames(); ++i) {
            const std::string* label = setting->currentLabel();
            if (label && *label == "t1") return true;
            click(shell::kNextDelayButton);
        }
        state.SkipWithError("timerr has no \"t1\" frame");
        return false;
    }
};

// An hour of the course, 216,000 ticks, per iteration.
void BM_SimulatedHour(benchmark::State& state) {
    Run run;
    if (!run.open(state) || !run.toLoopingHome(state)) return;
    for (auto _ : state) run.tick(kTicksPerHour);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kTicksPerHour));
    state.counters["ticks_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations() * kTicksPerHour), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SimulatedHour)->Unit(benchmark::kMillisecond)->Iterations(3);

// From the package folder to the end of the first tick: reading and checking
// the package, installing the subsystems, the start-up checks, the root
// timeline's set-up and one tick.
void BM_LoadToFirstTick(benchmark::State& state) {
    if (!fs::exists(fs::path(packageDir()) / "manifest.json")) {
        state.SkipWithError("the default package is not built");
        return;
    }
    for (auto _ : state) {
        Run run;
        if (!run.open(state)) break;
        run.tick(1);
        benchmark::DoNotOptimize(run.stage().tickCount());
    }
}
BENCHMARK(BM_LoadToFirstTick)->Unit(benchmark::kMillisecond);

// Runs `work` in a child process; its peak resident memory in MiB, or a
// negative number when it failed.
template <class Work>
double peakMebibytes(Work work) {
    pid_t child = fork();
    if (child == 0) _exit(work() ? 0 : 1);
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB
}

// A whole run of the course: all 280 lines with the shortest delay, twice
// round the loop's worth of ticks, every panel and the grammar section
// opened and closed on the way.
void BM_PeakMemoryWholeCourse(benchmark::State& state) {
    for (auto _ : state) {
        double peak = peakMebibytes([&] {
            Run run;
            if (!run.open(state) || !run.toLoopingHome(state)) return false;
            for (int hour = 0; hour < 2; ++hour) {
                for (std::string_view launcher : {shell::kAboutLauncher, shell::kVocabularyLauncher, shell::kQuizLauncher, shell::kRecorderLauncher, shell::kGrammarLauncher}) {
                    run.click(launcher);
                    run.tick(600);
                }
                run.click(shell::kAboutExitPath);
                run.click("voc.exitt");
                run.click("quizehome.exitt3");
                run.click("Recordd.exitt2");
                run.tick(400);
                run.click(grammar::kExitPath);
                run.tick(kTicksPerHour);
            }
            return true;
        });
        if (peak < 0) {
            state.SkipWithError("the run failed");
            break;
        }
        state.counters["peak_MiB"] = peak;
    }
}
BENCHMARK(BM_PeakMemoryWholeCourse)->Unit(benchmark::kMillisecond)->Iterations(1);

// A ten-minute take in the voice recorder, then played back to its end: the
// capture buffer at its bound, handed over, and read out in blocks.
void BM_PeakMemoryTenMinuteTake(benchmark::State& state) {
    for (auto _ : state) {
        double peak = peakMebibytes([&] {
            Run run;
            if (!run.open(state)) return false;
            run.tick(kHomeFrame - 1);
            run.services.microphone.setPermission(rt::MicPermission::Granted);
            run.click(shell::kRecorderLauncher);
            run.tick(40);
            run.click("Recordd.rec_btn");
            // The microphone delivers 1024-sample blocks, 43 a second.
            for (std::uint64_t fed = 0; fed < kTakeSamples; fed += 1024) {
                run.services.microphone.feed(1024);
                run.stage().processEvents();
            }
            run.click("Recordd.rec_btn");
            run.click("Recordd.play_btn");
            while (!run.services.audio.pull().empty()) run.stage().processEvents();
            run.stage().processEvents();
            return true;
        });
        if (peak < 0) {
            state.SkipWithError("the run failed");
            break;
        }
        state.counters["peak_MiB"] = peak;
    }
}
BENCHMARK(BM_PeakMemoryTenMinuteTake)->Unit(benchmark::kMillisecond)->Iterations(1);

// For comparison: the process with the package loaded and at rest on the
// home frame.
void BM_PeakMemoryAtHome(benchmark::State& state) {
    for (auto _ : state) {
        double peak = peakMebibytes([&] {
            Run run;
            if (!run.open(state)) return false;
            run.tick(kHomeFrame);
            return true;
        });
        if (peak < 0) {
            state.SkipWithError("the run failed");
            break;
        }
        state.counters["peak_MiB"] = peak;
    }
}
BENCHMARK(BM_PeakMemoryAtHome)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
