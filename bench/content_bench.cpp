// Loading a package: a generated one the size of the default course (about
// 600 symbols, a root of 20,000 frames with a few hundred labels and
// actions, clips nested under it) and the small sample package.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "content/package_loader.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// The rectangle's width cycles from 40 to 46 with the index: shape 9 is 42 wide.
json shapeSymbol(int i) {
    return {{"kind", "shape"},
            {"items",
             {{{"rect", {0, 0, 40 + i % 7, 40}}, {"radius", 6}, {"fill", "#3366cc"}},
              {{"path", "M 10 10 L 30 20 L 10 30 Z"}, {"fill", "#ffffff"}}}}};
}

std::string generatedManifest() {
    json symbols = json::object();
    const int kLongFrames = 20000;

    json root = {{"kind", "clip"}, {"frames", kLongFrames}};
    json children = json::array();
    // Labels fall every 60 frames and each action one frame after its label: s1 is at 60 with its
    // action at 61, and s300 is at 18000, inside the root's 20000 frames.
    for (int i = 1; i <= 300; ++i) {
        root["labels"]["s" + std::to_string(i)] = i * 60;
        root["actions"][std::to_string(i * 60 + 1)] = {{"name", "lessons.line"},
                                                       {"args", {{"speaker", "l1man" + std::to_string(i % 3)}}}};
    }
    // Each pass adds ten symbols: six shapes, two texts, a button and the clip itself. Sixty
    // passes and the root make 601.
    for (int c = 0; c < 60; ++c) {
        std::string name = "panel" + std::to_string(c);
        json clip = {{"kind", "clip"}, {"frames", 200}};
        // Labels and stops share frames 20, 40 and so on up to 200, the clip's last frame.
        for (int k = 1; k <= 10; ++k) {
            clip["labels"]["p" + std::to_string(k)] = k * 20;
            clip["actions"][std::to_string(k * 20)] = "stop";
        }
        json inner = json::array();
        for (int s = 0; s < 6; ++s) {
            // Numbers the shapes across all the clips, so no two share a symbol name: clip 2, part
            // 3 gives look15.
            int id = c * 6 + s;
            symbols["look" + std::to_string(id)] = shapeSymbol(id);
            inner.push_back({{"name", "part" + std::to_string(s)},
                             {"symbol", "look" + std::to_string(id)},
                             {"from", 1 + s * 10},
                             {"to", 200},
                             {"x", s * 12},
                             {"tween", {{"x", s * 12 + 40}, {"alpha", 0.5}}}});
        }
        for (int t = 0; t < 2; ++t) {
            std::string text = name + "text" + std::to_string(t);
            symbols[text] = {{"kind", "text"}, {"text", "Line " + std::to_string(t)}, {"width", 400}, {"height", 40}};
            inner.push_back({{"name", "field" + std::to_string(t)}, {"symbol", text}, {"y", 50 + t * 40}});
        }
        std::string button = name + "button";
        // Both states reuse shapes made by the loop above; for clip 2 they are look12 and look13.
        symbols[button] = {{"kind", "button"}, {"up", "look" + std::to_string(c * 6)}, {"over", "look" + std::to_string(c * 6 + 1)}};
        inner.push_back({{"name", "exitb"}, {"symbol", button}, {"from", 20}, {"to", 200}});
        clip["children"] = inner;
        symbols[name] = clip;
        // Every panel spans the whole root timeline, so all sixty overlap on every frame.
        children.push_back({{"name", name}, {"symbol", name}, {"from", 1}, {"to", kLongFrames}, {"stopped", true}});
    }
    root["children"] = children;
    symbols["main"] = root;

    json doc = {{"format", 1},  {"title", "generated"}, {"stage", {{"width", 1280}, {"height", 720}}},
                {"frameRate", 60}, {"root", "main"},      {"symbols", symbols}};
    // Indented output puts line breaks and spaces in the text, and they count towards the size and
    // throughput reported below.
    return doc.dump(1);
}

void BM_LoadGeneratedPackage(benchmark::State& state) {
    // mkdtemp replaces the X's in place, so the pattern has to be a writable string.
    std::string pattern = (fs::temp_directory_path() / "content-bench-XXXXXX").string();
    fs::path dir = ::mkdtemp(pattern.data());
    const std::string text = generatedManifest();
    // The temporary stream closes at the end of this statement, so the file is flushed before the
    // first load reads it.
    std::ofstream(dir / "manifest.json") << text;
    std::size_t symbols = 0;
    // Only this loop is timed. Generating and writing the manifest stay outside it, though they
    // repeat whenever the library calls the function again with another iteration count.
    for (auto _ : state) {
        auto loaded = content::loadPackage(dir.string());
        if (!loaded) {
            // Marks the run as failed but does not leave the loop, so the break is needed.
            state.SkipWithError(loaded.error().message.c_str());
            break;
        }
        symbols = loaded.value().symbols.size();
        benchmark::DoNotOptimize(loaded);
    }
    state.counters["symbols"] = static_cast<double>(symbols);
    state.counters["manifest_kB"] = static_cast<double>(text.size()) / 1024;
    // Iterations times manifest size lets the library report bytes per second.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    // Reached after a failed load too, since the loop is left by break and not by return.
    fs::remove_all(dir);
}
BENCHMARK(BM_LoadGeneratedPackage)->Unit(benchmark::kMillisecond);

void BM_LoadSamplePackage(benchmark::State& state) {
    // The macro must expand to a string literal or something else std::string can be built from.
    const std::string dir = std::string(COURSE_FIXTURE_PACKAGES) + "/sample";
    for (auto _ : state) {
        auto loaded = content::loadPackage(dir);
        if (!loaded) {
            state.SkipWithError(loaded.error().message.c_str());
            break;
        }
        benchmark::DoNotOptimize(loaded);
    }
}
BENCHMARK(BM_LoadSamplePackage)->Unit(benchmark::kMicrosecond);

// The default package, when the build has made it.
void BM_LoadDefaultPackage(benchmark::State& state) {
    const std::string dir = COURSE_DEFAULT_PACKAGE_DIR;
    // Checked before timing starts, so a missing package shows as a skipped benchmark with a
    // message and the others still run.
    if (!fs::exists(fs::path(dir) / "manifest.json")) {
        state.SkipWithError("the default package is not built");
        return;
    }
    for (auto _ : state) {
        auto loaded = content::loadPackage(dir);
        if (!loaded) {
            state.SkipWithError(loaded.error().message.c_str());
            break;
        }
        benchmark::DoNotOptimize(loaded);
    }
}
BENCHMARK(BM_LoadDefaultPackage)->Unit(benchmark::kMillisecond);

}  // namespace

// Supplies main(), which runs the benchmarks registered above and handles the library's
// command-line flags, such as the filter.
BENCHMARK_MAIN();
