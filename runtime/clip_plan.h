#pragma once
// What the tick needs to know about a ClipDef, worked out once per definition
// so that moving a playhead costs a few loads: for every frame, which span of
// child placements it belongs to (a move within one span changes no
// children), its bound action and its label.
//
// Internal to the runtime. Plans are built by the Stage the first time a
// definition is instantiated; the action registry must be complete by then.

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/action_registry.h"
#include "runtime/diagnostics.h"
#include "runtime/library.h"

namespace rt {

struct FramePlan {
    int segment = 0;                      // frames with equal segments hold the same children
    const FrameAction* action = nullptr;  // null: no action on this frame
    // Null: none, or the name is not bound. Looked up again whenever the
    // registry has changed since (see ClipPlan::boundVersion).
    mutable const ActionFn* bound = nullptr;
    const std::string* label = nullptr;   // the label standing on this very frame
    // Entering this frame from the one before may change what is drawn: the
    // children change, or a tweened child moves a step.
    bool looks = false;
    // Entering it may change what is heard: the clip's sound starts, ends,
    // or comes round again.
    bool sounds = false;
};

struct ClipPlan {
    int frameCount = 1;
    std::vector<FramePlan> frames;  // index frame - 1
    // For a clip playing from each frame: the ticks until it enters a frame
    // where something can change (an action, its looks or its sound; wrapping
    // round); 0 when it never does. Index frame - 1.
    std::vector<int> dueAfter;
    // For each segment, the indices into ClipDef::children placed on it, in
    // display order.
    std::vector<std::vector<int>> segments;
    // The symbol of each placement; null when the library lacks it.
    std::vector<const SymbolDef*> placementSymbols;
    bool hasSound = false;
    mutable std::uint64_t boundVersion = 0;  // the registry's version when `bound` was looked up

    const FramePlan& at(int frame) const { return frames[static_cast<std::size_t>(frame - 1)]; }

    static ClipPlan build(const SymbolDef& symbol, const Library& library, const ActionRegistry& actions,
                          Diagnostics& diagnostics);
    // The bound function of a frame's action, looking the names up again
    // after the registry changed.
    const ActionFn* boundAt(int frame, const ActionRegistry& actions) const;
};

}  // namespace rt
