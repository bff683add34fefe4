#pragma once
// The stage: the root timeline and everything on it, the frame clock's tick,
// and the delivery of input and platform events.
//
// ONE TICK, in this order (Stage::tick):
//  (a) Advance. Every clip that was playing when the tick began moves one
//      frame, parents before children (display-list pre-order). Past its last
//      frame a clip wraps to frame 1. A clip of one frame never moves.
//  (b) Children. A clip that moved brings its children in line with its new
//      frame: instances no longer placed leave and are destroyed; instances
//      placed anew are created on their frame 1, playing unless the content
//      creates them stopped, and do not move again in this tick; an instance
//      placed on both frames stays the same instance, state and handlers kept.
//  (c) Actions. The actions of every frame entered in (a) and (b) run in
//      display-list order, a parent before its children. A clip that an
//      earlier action of this tick moved by a jump or step has lost its
//      pending action: that move already ran the action of the frame entered.
//  (d) Sound and drawing. The frame-bound sounds are handed to the audio
//      output; the frame is drawn by whoever draws (the device backend).
//      A clip's sound is heard now when the clip is on stage and playing
//      and its frame lies within the sound's span; hidden clips still sound.
//      The list is handed over after every event too. The stage counts as
//      changed (takeDirty) only when a clip entered a frame with new looks
//      or code changed something shown: a clip moving through frames that
//      look alike leaves nothing to draw.
//
// Objects removed during a tick or an event stay alive, marked removed, until
// its end: pointers held by running code stay valid, and no action or
// handler runs for a removed object.
//
// JUMPS AND STEPS, from an action or a handler, move the playhead at once,
// update the clip's children the same way, run the entered frame's action and
// then the frame-1 actions of the children created, inside the calling step.
// A jump to the frame the playhead already stands on runs nothing; with play
// it simply plays on. Play takes effect on the next tick.
//
// EVENTS (input, lifecycle, microphone, audio output) wait in one queue and
// are handled one at a time between ticks, each handler to its end
// (Stage::processEvents). A key-down goes to the key handlers; Enter
// (Return or the keypad's Enter) then also goes to the focused editable
// field, as its Enter event.
//
// A jump to a label the clip lacks writes one line naming the clip and the
// label to standard error; the clip stays where it was.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/action_registry.h"
#include "runtime/clip.h"
#include "runtime/library.h"
#include "runtime/services.h"

namespace rt {

struct ClipPlan;

struct KeyEvent {
    Key key = Key::Other;
    bool defaultPrevented = false;
    void preventDefault() { defaultPrevented = true; }
};

class Stage {
public:
    Stage(const Library& library, const ActionRegistry& actions, Services services);
    ~Stage();

    // Creates the root timeline on frame 1 and runs the frame-1 actions.
    void start();
    void tick();
    // Handles every queued event, one at a time.
    void processEvents();
    std::uint64_t tickCount() const { return ticks_; }
    // The ticks from now to the first on which the stage can change by
    // itself: a clip enters a frame with an action, with new looks (its
    // children change, a tweened child moves) or with a change of its sound
    // (it starts, ends or comes round). Ticks before it only move playheads
    // through frames that look and sound the same, so a host may let them
    // pass unseen and run them later, all at once. Empty: nothing on stage
    // plays towards such a frame; only input or a device can change it.
    std::optional<std::uint64_t> ticksUntilChange();
    // The pace of the whole stage, as a fraction of the package's frame rate
    // (1 normal). The frame clock of whoever drives the ticks follows it; the
    // audio output stretches the frame-bound sounds to match. Frames stay
    // frames: the ticks, and so every rule, are the same at every speed.
    void setSpeed(double fraction);
    double speed() const { return speed_; }

    Clip& root();
    const Library& library() const { return library_; }
    Services& services() { return services_; }
    bool exited() const { return exited_; }
    int exitCode() const { return exitCode_; }

    // --- application lifecycle and keys: handlers known by key ---------------
    void onActivate(std::string_view key, std::function<void()> fn);
    void onDeactivate(std::string_view key, std::function<void()> fn);
    void onKeyDown(std::string_view key, std::function<void(KeyEvent&)> fn);
    // One handler for captured blocks; wiring another replaces it.
    void onMicBlock(std::function<void(const std::vector<float>&)> fn);
    // One handler per channel, kept until cleared; wiring another replaces it.
    void onSoundComplete(ChannelId channel, std::function<void()> fn);
    void clearSoundComplete(ChannelId channel);
    std::uint64_t cancelledKeys() const { return cancelledKeys_; }

    // Ends the run with `code` (through the platform).
    void exit(int code);

    // --- pointer -----------------------------------------------------------------
    // Stage coordinates. Moves give roll and pointer over/out events. A press
    // and a release on the same control give a click: the release is hit
    // tested again, and the click goes to each object under the pointer at
    // both (the innermost hit and its ancestors) that can still take input,
    // innermost first. A release under which nothing pressed lies gives none.
    void pointerMove(double x, double y);
    void pointerDown(double x, double y);
    void pointerUp(double x, double y);
    // A tap delivered straight to `target` (as a tap on it would be), if it
    // can take input now. Used by course-sim's `click`.
    void clickObject(DisplayObject& target);
    void pointerOnto(DisplayObject& target);   // course-sim `over`
    void pointerOffOf(DisplayObject& target);  // course-sim `out`
    // The topmost object that takes input at a stage point, or null.
    DisplayObject* hitTest(double x, double y);
    // Can take input now: on stage, visible with all its ancestors, mouse
    // enabled itself and in every ancestor. Hit tests treat a mouse-disabled
    // object and everything below it as transparent.
    bool canTakeInput(const DisplayObject& object) const;
    // The editable field that typed text and keys go to. A tap on it gives
    // it the focus, with the caret after its text; a tap anywhere else takes
    // the focus away, and so does the field leaving the stage or being
    // hidden (its panel closing), as each tick or event ends.
    TextField* focusedField() const;
    // Gives `field` the focus as a tap on it would (null, or a field that is
    // not editable or cannot take input now: nothing has the focus).
    void focus(TextField* field);

    // Stage-space transform of an object (for hit tests and drawing).
    struct Matrix {
        double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
        // Scale, then rotation (degrees, clockwise), then translation.
        static Matrix of(const Transform2D& transform);
        Matrix then(const Matrix& outer) const;
        Matrix inverted() const;
        void apply(double& x, double& y) const;
        // The smallest upright box holding `r` mapped by the matrix.
        Rect box(const Rect& r) const;
    };
    Matrix worldMatrix(const DisplayObject& object) const;

    // Called by display objects when something visible changed, so that a
    // device backend redraws only then.
    void markDirty() { dirty_ = true; }
    bool takeDirty() { bool d = dirty_; dirty_ = false; return d; }

    // Internal to the runtime: used by Clip, Button and the tests' fixtures.
    std::uint64_t nextObjectId() { return ++lastId_; }
    // Runs the bound action of the clip's current frame (nothing when the
    // clip is removed, the frame has none or its name is not bound).
    void runAction(Clip& clip);
    // Marks the object and its subtree removed and keeps it alive until the
    // end of the current tick or event.
    void retire(std::unique_ptr<DisplayObject> object);
    // A new instance for `placement` of `parent`, without its own children
    // yet; null when the library lacks the symbol.
    std::unique_ptr<DisplayObject> instantiate(Clip* parent, const Placement& placement);
    const ClipPlan& planFor(const SymbolDef& symbol);
    void registerSoundClip(Clip& clip);
    TickNode* takeNode();
    void giveNode(TickNode* node);
    // A clip comes onto the stage (counted, scheduled) or leaves it.
    void attach(TickNode& node);
    void detach(TickNode& node);
    // After a change of frame or of playing: when the clip is next due.
    void schedule(TickNode& node);
    void pushPending(Clip& clip);

private:
    enum class After { Tick, Event };
    class Scope;
    // The phases of a tick, in order.
    void advance();
    void bringChildrenInLine();
    void runPendingActions();
    void dispatch(PlatformEvent& event);
    void freeRetired();
    void dropLostFocus();
    void syncSounds(After after);
    void enterDue(TickNode& node);
    void setHover(std::vector<DisplayObject*> chain);
    void updateButtons();
    void updateCursor();
    std::vector<DisplayObject*> chainAt(double x, double y);

    struct Impl;
    std::unique_ptr<Impl> impl_;
    const Library& library_;
    const ActionRegistry& actions_;
    Services services_;
    std::uint64_t ticks_ = 0;
    std::uint64_t lastId_ = 0;
    std::uint64_t cancelledKeys_ = 0;
    bool exited_ = false;
    int exitCode_ = 0;
    bool dirty_ = true;
    double speed_ = 1;
};

}  // namespace rt
