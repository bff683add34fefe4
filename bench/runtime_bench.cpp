// The cost of the tick on a generated package shaped like a course: nested
// timelines that all play, frame actions on some of their frames, children
// that come and go with their spans, shapes as leaves, and a few clips with
// sound laid along their frames.
//
//   runtime_bench --benchmark_filter=Tick

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "runtime/frame.h"
#include "runtime/action_registry.h"
#include "runtime/headless/headless_services.h"
#include "runtime/library.h"
#include "runtime/stage.h"
#include "runtime/standard_actions.h"

namespace {

struct Generated {
    rt::Library library;
    int clips = 0;
};

rt::ClipDef& addClip(rt::Library& lib, const std::string& name, int frames) {
    rt::SymbolDef& s = lib.symbols[name];
    s.name = name;
    s.kind = rt::SymbolKind::Clip;
    s.body = rt::ClipDef{};
    auto& def = std::get<rt::ClipDef>(s.body);
    def.frameCount = frames;
    return def;
}

void place(rt::ClipDef& parent, const std::string& name, const std::string& symbol, int first, int last) {
    rt::Placement p;
    p.instanceName = name;
    p.symbol = symbol;
    p.firstFrame = first;
    p.lastFrame = last;
    p.transform.x = 10.0 * double(parent.children.size());
    parent.children.push_back(std::move(p));
}

// main (300 frames) > `sections` sections (60 frames) > `rows` rows (24
// frames) > 4 leaves (6 frames) > 2 shapes each. Actions on main 1 and 150,
// section 1 and 30, row 12. Four narration-like clips carry sound. With
// `churn`, one leaf of each row stands on the row's frames 1..12 only, so
// that every row makes and drops an instance twice a round.
Generated generate(int sections, int rows, bool churn = false) {
    Generated g;
    rt::Library& lib = g.library;
    lib.rootSymbol = "main";
    rt::SymbolDef& square = lib.symbols["square"];
    square.name = "square";
    square.kind = rt::SymbolKind::Shape;
    rt::ShapeDef shape;
    shape.items.push_back(rt::ShapeItem{});
    shape.items.back().rect = rt::Rect{0, 0, 10, 10};
    shape.bounds = shape.items.back().rect;
    square.body = shape;

    rt::ClipDef& leaf = addClip(lib, "leaf", 6);
    place(leaf, "", "square", 1, 6);
    place(leaf, "", "square", 1, 6);

    rt::ClipDef& row = addClip(lib, "row", 24);
    row.actions[12] = rt::FrameAction{"count", {}};
    for (int i = 0; i < 4; ++i) place(row, "leaf" + std::to_string(i), "leaf", 1, churn && i == 3 ? 12 : 24);

    rt::ClipDef& section = addClip(lib, "section", 60);
    section.actions[1] = rt::FrameAction{"count", {}};
    section.actions[30] = rt::FrameAction{"count", {}};
    section.labels["middle"] = 30;
    for (int i = 0; i < rows; ++i) place(section, "row" + std::to_string(i), "row", 1, 60);

    rt::ClipDef& track = addClip(lib, "track", 2000);
    track.sound = rt::SoundDef{"/bench/track.ogg", 2, 1900};

    rt::ClipDef& main = addClip(lib, "main", 300);
    main.actions[1] = rt::FrameAction{"count", {}};
    main.actions[150] = rt::FrameAction{"count", {}};
    for (int i = 0; i < sections; ++i) place(main, "section" + std::to_string(i), "section", 1, 300);
    for (int i = 0; i < 4; ++i) place(main, "mysound" + std::to_string(i + 1), "track", 1, 300);

    g.clips = 1 + sections * (1 + rows * (1 + 4)) + 4;
    return g;
}

void BM_Tick(benchmark::State& state) {
    Generated g = generate(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), state.range(2) != 0);
    rt::ActionRegistry actions;
    rt::bindStandardActions(actions);
    std::uint64_t counted = 0;
    actions.bind("count", [&counted](rt::Clip&, const rt::FrameAction&) { ++counted; });
    rt::HeadlessServices services;
    rt::Stage stage(g.library, actions, services.services());
    stage.start();
    for (int i = 0; i < 600; ++i) rt::runFrame(stage);  // past the first allocations
    for (auto _ : state) rt::runFrame(stage);
    benchmark::DoNotOptimize(counted);
    state.SetItemsProcessed(state.iterations());
    state.counters["clips"] = g.clips;
    state.counters["ticks/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
// {sections, rows per section, churn}: 5 x 8 is 210 clips, 10 x 8 is 415,
// 20 x 8 is 825. The churn case makes and drops about seven leaves (each
// with two shapes) a tick: far more than a course does.
BENCHMARK(BM_Tick)->Args({5, 8, 0})->Args({10, 8, 0})->Args({20, 8, 0})->Args({10, 8, 1});

// Jumps from code: a section sent to its label and back, each a move that
// runs an action, as the lesson menu does.
void BM_JumpByLabel(benchmark::State& state) {
    Generated g = generate(10, 8);
    rt::ActionRegistry actions;
    rt::bindStandardActions(actions);
    actions.bind("count", [](rt::Clip&, const rt::FrameAction&) {});
    rt::HeadlessServices services;
    rt::Stage stage(g.library, actions, services.services());
    stage.start();
    rt::Clip* section = stage.root().findClip("section3");
    for (auto _ : state) {
        section->gotoAndStop("middle");
        section->gotoAndStop(1);
    }
    state.SetItemsProcessed(2 * state.iterations());
}
BENCHMARK(BM_JumpByLabel);

void BM_PointerMove(benchmark::State& state) {
    Generated g = generate(10, 8);
    rt::ActionRegistry actions;
    rt::bindStandardActions(actions);
    actions.bind("count", [](rt::Clip&, const rt::FrameAction&) {});
    rt::HeadlessServices services;
    rt::Stage stage(g.library, actions, services.services());
    stage.start();
    double x = 0;
    for (auto _ : state) {
        stage.pointerMove(x, 5);
        x = x >= 200 ? 0 : x + 3;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PointerMove);

}  // namespace

BENCHMARK_MAIN();
