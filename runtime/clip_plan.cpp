#include "runtime/clip_plan.h"

#include <algorithm>

#include "runtime/quoted.h"

namespace rt {

ClipPlan ClipPlan::build(const SymbolDef& symbol, const Library& library, const ActionRegistry& actions,
                         Diagnostics& diagnostics) {
    const ClipDef& def = symbol.clip();
    ClipPlan plan;
    plan.frameCount = std::max(1, def.frameCount);
    plan.frames.resize(static_cast<std::size_t>(plan.frameCount));
    plan.hasSound = def.sound.has_value();

    const std::size_t placements = def.children.size();
    plan.placementSymbols.resize(placements, nullptr);
    for (std::size_t p = 0; p < placements; ++p) {
        plan.placementSymbols[p] = library.find(def.children[p].symbol);
        if (!plan.placementSymbols[p])
            diagnostics.error("clip " + quoted(symbol.name) + " places " + quoted(def.children[p].symbol) +
                              ", which the package lacks");
    }

    // A new segment starts on every frame where some placement begins or
    // the one after a placement ends.
    std::vector<char> starts(static_cast<std::size_t>(plan.frameCount) + 2, 0);
    starts[1] = 1;
    auto mark = [&](int frame) {
        if (frame >= 1 && frame <= plan.frameCount) starts[static_cast<std::size_t>(frame)] = 1;
    };
    for (const Placement& p : def.children) {
        mark(p.firstFrame);
        mark(p.lastFrame + 1);
    }
    int segment = -1;
    for (int f = 1; f <= plan.frameCount; ++f) {
        if (starts[static_cast<std::size_t>(f)]) {
            ++segment;
            std::vector<int> active;
            for (std::size_t p = 0; p < placements; ++p) {
                const Placement& pl = def.children[p];
                if (plan.placementSymbols[p] && pl.firstFrame <= f && f <= pl.lastFrame)
                    active.push_back(static_cast<int>(p));
            }
            plan.segments.push_back(std::move(active));
        }
        plan.frames[static_cast<std::size_t>(f - 1)].segment = segment;
    }

    for (const auto& [frame, action] : def.actions) {
        if (frame < 1 || frame > plan.frameCount) continue;
        FramePlan& fp = plan.frames[static_cast<std::size_t>(frame - 1)];
        fp.action = &action;
        fp.bound = actions.find(action.name);
    }
    plan.boundVersion = actions.version();
    for (const auto& [label, frame] : def.labels) {
        if (frame < 1 || frame > plan.frameCount) continue;
        FramePlan& fp = plan.frames[static_cast<std::size_t>(frame - 1)];
        if (!fp.label) fp.label = &label;
    }

    const int n = plan.frameCount;
    auto frameAt = [&](int f) -> FramePlan& { return plan.frames[static_cast<std::size_t>(f - 1)]; };
    for (int f = 1; f <= n; ++f) frameAt(f).looks = frameAt(f).segment != frameAt(f == 1 ? n : f - 1).segment;
    // A tweened child moves on every frame of its span (on the first too: it
    // may be entered by wrapping round from the span's end).
    for (const Placement& p : def.children) {
        if (!p.tweenTo || *p.tweenTo == p.transform) continue;
        for (int f = std::max(1, p.firstFrame); f <= std::min(n, p.lastFrame); ++f) frameAt(f).looks = true;
    }
    if (def.sound && n > 1) {
        auto heard = [&](int f) { return f >= def.sound->startFrame && f < def.sound->startFrame + def.sound->frameCount; };
        for (int f = 1; f <= n; ++f) {
            int before = f == 1 ? n : f - 1;
            // Frame 1 entered by wrapping round: a sound heard there starts again.
            if (heard(f) != heard(before) || (f == 1 && heard(f))) frameAt(f).sounds = true;
        }
    }

    // A frame is worth a visit when entering it from the frame before (from
    // the last, for frame 1) runs an action, changes the looks or the sound.
    plan.dueAfter.assign(static_cast<std::size_t>(n), 0);
    if (n > 1) {
        auto at = [&](int f) -> const FramePlan& { return plan.frames[static_cast<std::size_t>(f - 1)]; };
        auto worth = [&](int f) { return at(f).action || at(f).looks || at(f).sounds; };
        // Walk two rounds backwards: for a frame of the first round, the
        // nearest worthwhile position after it lies within one round.
        int next = 0;  // the nearest worthwhile position after p, 0: none yet
        for (int p = 2 * n; p >= 1; --p) {
            if (p <= n) plan.dueAfter[static_cast<std::size_t>(p - 1)] = next ? next - p : 0;
            if (worth((p - 1) % n + 1)) next = p;
        }
    }
    return plan;
}

const ActionFn* ClipPlan::boundAt(int frame, const ActionRegistry& actions) const {
    if (boundVersion != actions.version()) {
        for (const FramePlan& fp : frames)
            if (fp.action) fp.bound = actions.find(fp.action->name);
        boundVersion = actions.version();
    }
    return at(frame).bound;
}

}  // namespace rt
