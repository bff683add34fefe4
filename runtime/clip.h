#pragma once
// A timeline of numbered frames (from 1) with labels, frame actions, child
// instances on frame spans and optionally a sound laid along its frames.
//
// Moves from code (jumps and steps) take effect at once: the playhead moves,
// the children are brought in line with the new frame, the entered frame's
// action runs and then the frame-1 actions of the children created, all
// before the call returns. Play takes effect on the next tick. The tick rules
// are written out in stage.h.

#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "runtime/display_object.h"

namespace rt {

struct ClipPlan;
class Clip;

// The playhead of a clip, kept apart from the rest of the instance and handed
// out by the Stage from a pool. A playing clip's frame is not stored but
// follows from where it stood at `anchorTick`: one frame a tick, wrapping.
// The tick visits only the clips due to enter a frame with an action or a
// change of children; every other playing clip moves without being touched.
struct TickNode {
    const ClipPlan* plan = nullptr;
    Clip* clip = nullptr;
    TickNode* firstChild = nullptr;  // the children that are clips, in display order
    TickNode* nextSibling = nullptr;
    std::uint64_t anchorTick = 0;
    std::uint64_t dueTick = 0;
    std::uint64_t scheduleStamp = 0;  // 0: not scheduled
    int anchorFrame = 1;
    int frameCount = 1;
    bool playing = true;
    bool onStage = false;
    bool actionPending = false;
    // Created by a move from code whose frame-1 actions have not run yet.
    bool bornInMove = false;

    int frameAt(std::uint64_t tick) const {
        if (!playing || frameCount <= 1) return anchorFrame;
        return static_cast<int>((static_cast<std::uint64_t>(anchorFrame - 1) + (tick - anchorTick)) %
                                static_cast<std::uint64_t>(frameCount)) + 1;
    }
};

class Clip : public DisplayObject {
public:
    Clip(Stage& stage, Clip* parent, const SymbolDef& symbol, const Placement* placement);
    ~Clip() override;

    int currentFrame() const;
    int totalFrames() const;
    bool isPlaying() const { return node_->playing; }
    // The label standing on the current frame itself, or null.
    const std::string* currentLabel() const;
    // Frame of a label, or 0 when the clip lacks it.
    int frameOfLabel(std::string_view label) const;
    bool hasSound() const { return def().sound.has_value(); }

    void play();
    void stop();
    void gotoAndPlay(int frame);
    void gotoAndPlay(std::string_view label);
    void gotoAndStop(int frame);
    void gotoAndStop(std::string_view label);
    // One frame forward or back, leaving the clip stopped. At the end it moves
    // nothing and runs nothing (but still stops).
    void nextFrame();
    void prevFrame();

    // Children in display order (bottom first).
    const std::vector<std::unique_ptr<DisplayObject>>& children() const { return children_; }
    // The first child with this instance name, or null.
    DisplayObject* child(std::string_view name) const;
    Clip* childClip(std::string_view name) const;
    // Dotted path below this clip ("timerr.delaytime"); null when any step is missing.
    DisplayObject* find(std::string_view path) const;
    Clip* findClip(std::string_view path) const;

    // Values that the system keeps on the clip that uses them (the recorder's
    // buffers, the quiz's expected answers). Freed with the clip.
    std::any& state() { return state_; }

    const ClipDef& def() const { return symbol_->clip(); }
    Rect localBounds() const override;

private:
    friend class Stage;
    friend class Button;
    friend class DisplayObject;
    enum class Run { Now, Deferred };
    // Moves the playhead to `frame` (1..totalFrames) and updates the children.
    // With Run::Now the entered frame's action and the new children's frame-1
    // actions run before returning; with Run::Deferred (the tick) they are
    // marked pending for the tick's action phase.
    void enterFrame(int frame, Run run);
    // True when a child left or came. Recurses into the children it makes,
    // as the other walks of the instance tree do: the loader refuses a
    // package whose instances nest deeper than 100 levels
    // (content/package_limits.h), which bounds the stack they take.
    bool syncChildren(Run run);
    void runPendingActionTree();  // this clip's action, then its new children's
    // Resolves a label for a jump; on a miss writes the one line to standard
    // error and returns false.
    bool gotoLabel(std::string_view label, int& frame) const;
    bool checkFrame(int frame) const;

    void relinkChildren();
    void setPlaying(bool playing);
    const ClipPlan& plan() const { return *node_->plan; }

    TickNode* node_;
    std::vector<std::unique_ptr<DisplayObject>> children_;
    std::any state_;
};

}  // namespace rt
