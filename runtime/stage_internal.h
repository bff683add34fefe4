#pragma once
// The stage's private state, shared by the files that make up the stage:
// stage.cpp (the tick, the schedule, events), stage_pointer.cpp (hit tests,
// pointer routing, focus) and stage_matrix.cpp. Nothing outside them
// includes it.

#include <functional>
#include <map>
#include <memory>
#include <queue>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "runtime/clip_plan.h"
#include "runtime/stage.h"

namespace rt {

namespace stage_detail {

template <class Fn>
struct Keyed {
    std::string key;
    Fn fn;
};

template <class Fn>
void addKeyed(std::vector<Keyed<Fn>>& list, std::string_view key, Fn fn) {
    for (const auto& k : list)
        if (k.key == key) return;
    list.push_back(Keyed<Fn>{std::string(key), std::move(fn)});
}

}  // namespace stage_detail

struct Stage::Impl {
    std::unique_ptr<Clip> root;
    // Stands in for a root that the package does not define as a clip.
    SymbolDef emptyRoot{"", SymbolKind::Clip, ClipDef{}};
    std::unordered_map<const SymbolDef*, std::unique_ptr<ClipPlan>> plans;

    // Tick nodes come from chunks and go back to a free list, so that the
    // nodes of the clips on stage sit close together.
    static constexpr std::size_t kNodesPerChunk = 128;
    std::vector<std::unique_ptr<TickNode[]>> nodeChunks;
    std::vector<TickNode*> freeNodes;

    // When each playing clip on stage is next due, earliest first. Entries
    // go stale when a clip is moved, stopped or removed: a stale one carries
    // a stamp that its node no longer has (nodes outlive their clips).
    struct Due {
        std::uint64_t tick;
        std::uint64_t stamp;
        TickNode* node;
        bool operator>(const Due& o) const { return tick != o.tick ? tick > o.tick : stamp > o.stamp; }
    };
    std::priority_queue<Due, std::vector<Due>, std::greater<Due>> schedule;
    std::uint64_t lastStamp = 0;
    std::vector<TickNode*> dueNow;

    // Removed during the current tick or event; freed at its end.
    std::vector<std::unique_ptr<DisplayObject>> retired;
    int depth = 0;  // ticks and events in progress (handlers may nest them)

    // The tick's action phase: clips that entered a frame with an action,
    // in display-list order.
    std::vector<Clip*> pending;

    std::vector<Clip*> soundClips;  // on stage, with a sound; in creation order
    std::vector<FrameSoundPlay> sounds, previousSounds;

    // Pointer state. Chains run from the innermost object out to the root.
    std::vector<DisplayObject*> hover;
    std::vector<DisplayObject*> press;
    bool pressed = false;
    std::vector<Button*> litButtons;  // buttons not in their up state
    Cursor cursor = Cursor::Arrow;
    TextField* focused = nullptr;

    std::vector<stage_detail::Keyed<std::function<void()>>> activate, deactivate;
    std::vector<stage_detail::Keyed<std::function<void(KeyEvent&)>>> keyDown;
    std::function<void(const std::vector<float>&)> micBlock;
    std::map<ChannelId, std::function<void()>> soundComplete;
};

// Brackets one piece of outside work (a tick, an event, a direct pointer
// call). At the outermost level its end hands the sounds over and frees what
// was removed.
class Stage::Scope {
public:
    Scope(Stage& stage, After after) : stage_(stage), after_(after) { ++stage_.impl_->depth; }
    ~Scope() {
        if (--stage_.impl_->depth > 0) return;
        stage_.syncSounds(after_);
        stage_.dropLostFocus();
        stage_.freeRetired();
    }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

private:
    Stage& stage_;
    After after_;
};

}  // namespace rt
