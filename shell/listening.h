#pragma once
// The listening controls of the home screen, our own beside the course's:
// the speed control, the replay of the line, and the keys that stand for
// the home controls. They are wired on the home frame.
//
//   speedb   a clip taking clicks, created stopped, one frame per speed
//            labelled "1x", "0.85x", "0.7x" (in that order of frames). A
//            press moves it to the next speed, round to 1x, and the whole
//            stage runs at that fraction of the package's frame rate
//            (Stage::setSpeed), its frame-bound sounds stretched with their
//            pitch kept.
//   replayb  a press replays the line on screen: delay reset, halt
//            narration, then the line's narration track goes to the line's
//            narration label and plays. The line stays; its cue starts the
//            delay as after any line.
//
// Keys (by the device's key names): Space is puseb while a lesson narration
// track plays and replayb otherwise; Left is prevb, Right nextb, R replayb,
// S speedb. A key runs its control's press only where a tap could press the
// control now: wired, on stage and shown, and not covered by a panel or a
// section (a tap at its middle reaches it). While an editable field has the
// focus the keys are the field's. The back key is left to the set-up.

#include "runtime/action_registry.h"
#include "runtime/requirements.h"
#include "shell/names.h"

namespace rt {
class Stage;
struct KeyEvent;
}  // namespace rt

namespace shell {

// The replay control's steps.
void replayLine(rt::Stage& stage);
// The speed control's steps.
void nextSpeed(rt::Stage& stage);

// Wires both controls (on the home frame; the keys are wired by the set-up).
void wireListening(rt::Stage& stage);

// Runs the press of the control a key stands for, where it can be pressed.
void onShortcutKey(rt::Stage& stage, const rt::KeyEvent& key);

void installListening(rt::Requirements& needs);

}  // namespace shell
