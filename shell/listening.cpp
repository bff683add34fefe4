/*
 * Lets the learner hear a line again, change the playing speed and work the narration from the
 * keyboard. Clicks and shortcut keys meet in the same handlers, because a key clicks the control
 * on the stage instead of calling its action. A key therefore does nothing when its control is
 * missing, covered or not taking input. The speed control's current frame is the only record here
 * of which speed is chosen.
 */
#include "shell/listening.h"

#include <string>

#include "lessons/auto_advance.h"
#include "lessons/line_table.h"
#include "runtime/clip.h"
#include "runtime/stage.h"
#include "shell/handler_keys.h"
#include "shell/narration_controls.h"

namespace shell {

namespace {

bool anyTrackPlays(rt::Stage& stage) {
    for (const lessons::TrackLines& track : lessons::kTrackLines)
        if (rt::Clip* clip = stage.root().findClip(track.name); clip && clip->isPlaying()) return true;
    return false;
}

// Climbs the parents, so a hit on a child of the control counts as the control; a null object
// gives false.
bool within(const rt::DisplayObject* object, const rt::DisplayObject& control) {
    for (; object; object = object->parent())
        if (object == &control) return true;
    return false;
}

// Whether a tap could press the control now: it has a press handler, can
// take input, and a tap at the middle of its box reaches it rather than a
// panel or a section drawn over it.
bool pressable(rt::Stage& stage, rt::DisplayObject& control) {
    if (!control.hasHandlers(rt::EventType::Click) || !stage.canTakeInput(control)) return false;
    rt::Rect box = control.localBounds();
    if (box.empty()) return false;
    double x = box.x + box.width / 2, y = box.y + box.height / 2;
    // Turns the middle of the box from the control's own coordinates into the stage's, which the
    // hit test is given.
    stage.worldMatrix(control).apply(x, y);
    return within(stage.hitTest(x, y), control);
}

void press(rt::Stage& stage, std::string_view name) {
    rt::DisplayObject* control = stage.root().find(name);
    if (control && pressable(stage, *control)) stage.clickObject(*control);
}

}  // namespace

void replayLine(rt::Stage& stage) {
    // The delay is reset even when the halt below fails and nothing is replayed.
    lessons::delayReset(stage);
    if (!haltNarration(stage)) return;
    rt::Clip* lines = stage.root().findClip(lessons::kLinesPath);
    if (!lines) return;
    const int line = lines->currentFrame();
    const int track = lessons::trackOfLine(line);
    // A line without a track ends here, with the narration already halted. The check also keeps a
    // negative index out of `kTrackLines`.
    if (track < 0) return;
    if (rt::Clip* narration = stage.root().findClip(lessons::kTrackLines[track].name))
        narration->gotoAndPlay(lessons::narrationLabel(line));
}

void nextSpeed(rt::Stage& stage) {
    rt::Clip* control = stage.root().findClip(kSpeedControl);
    if (!control) return;
    // Frames count from 1 and wrap: with three speeds, frame 2 gives 3, and frame 3 gives 3 % 3 +
    // 1 = 1.
    const int next = control->currentFrame() % static_cast<int>(kSpeeds.size()) + 1;
    control->gotoAndStop(next);
    stage.setSpeed(kSpeeds[next - 1].fraction);
}

void wireListening(rt::Stage& stage) {
    // The handlers outlive this call and keep the pointer, so the stage must outlive them.
    rt::Stage* s = &stage;
    if (rt::DisplayObject* replay = stage.root().find(kReplayControl))
        replay->on(rt::EventType::Click, kClickKey, [s](rt::DisplayObject&) { replayLine(*s); });
    if (rt::Clip* speed = stage.root().findClip(kSpeedControl)) {
        speed->setButtonMode(true);
        speed->on(rt::EventType::Click, kClickKey, [s](rt::DisplayObject&) { nextSpeed(*s); });
    }
}

void onShortcutKey(rt::Stage& stage, const rt::KeyEvent& key) {
    // While a field has the focus, keys belong to typing: a space must not also pause the
    // narration.
    if (stage.focusedField()) return;
    const rt::Key name = key.key;
    // One key serves both ways: it pauses while any track plays and otherwise replays the line.
    if (name == kSpaceKey) press(stage, anyTrackPlays(stage) ? kPauseButton : kReplayControl);
    else if (name == kLeftKey) press(stage, kPreviousLineButton);
    else if (name == kRightKey) press(stage, kNextLineButton);
    else if (name == kReplayKey) press(stage, kReplayControl);
    else if (name == kSpeedKey) press(stage, kSpeedControl);
}

void installListening(rt::Requirements& needs) {
    needs.instance(kReplayControl, rt::SymbolKind::Button);
    needs.instanceSpan(kReplayControl, kHomeFrame, kHomeFrame);
    needs.instance(kSpeedControl);
    needs.instanceSpan(kSpeedControl, kHomeFrame, kHomeFrame);
    needs.createdStopped(kSpeedControl);
    // Ties entry i to frame i + 1, the order `nextSpeed` relies on when it reads `kSpeeds[next -
    // 1]`.
    for (std::size_t i = 0; i < kSpeeds.size(); ++i)
        needs.labelOnFrame(kSpeedControl, kSpeeds[i].label, static_cast<int>(i) + 1);
}

}  // namespace shell
