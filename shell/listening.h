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

#include <array>
#include <string_view>

#include "runtime/action_registry.h"
#include "runtime/requirements.h"

namespace rt {
class Stage;
struct KeyEvent;
}  // namespace rt

namespace shell {

inline constexpr std::string_view kSpeedControl = "speedb";
inline constexpr std::string_view kReplayControl = "replayb";

struct ListeningSpeed {
    std::string_view label;  // the speed control's frame label
    double fraction;         // of the package's frame rate
};
// Frame n of speedb is kSpeeds[n - 1].
inline constexpr std::array<ListeningSpeed, 3> kSpeeds{{{"1x", 1.0}, {"0.85x", 0.85}, {"0.7x", 0.7}}};

// The key names the shortcuts answer to.
inline constexpr std::string_view kSpaceKey = "Space";
inline constexpr std::string_view kLeftKey = "Left";
inline constexpr std::string_view kRightKey = "Right";
inline constexpr std::string_view kReplayKey = "R";
inline constexpr std::string_view kSpeedKey = "S";

// The replay control's steps.
void replayLine(rt::Stage& stage);
// The speed control's steps.
void nextSpeed(rt::Stage& stage);

// Wires both controls and the keys (the home frame's share of this).
void wireListening(rt::Stage& stage);

// Runs the press of the control a key stands for, where it can be pressed.
void onShortcutKey(rt::Stage& stage, const rt::KeyEvent& key);

void installListening(rt::Requirements& needs);

}  // namespace shell
