#pragma once
// The way from launch to the home frame. The root timeline's frame 1 sets up
// the display, the lifecycle and back-key handlers and the first controls;
// the intro then plays and later frames bring more controls alive; frame 203
// is the home frame, where the root timeline rests for the rest of the run.

#include "runtime/stage.h"
#include "shell/names.h"
#include "shell/shell.h"

namespace shell {

// Root frame 1, in this order: full screen (interactive), the deactivate and
// activate handlers, keep-awake, top-left alignment, exact-fit scaling, the
// key-down handler; `nextt`, `prevt` and `timerr` hidden; `a1` wired; the
// click handlers of facebook, about, playb, stopb, puseb, nextb, prevb,
// clock, pervl, nextl, exitb and the three swatches; the swatches hidden;
// `color` wired. The root timeline plays on.
void setUp(rt::Stage& stage, const Settings& settings);

// Lifecycle: the background sound's two clips stop when the application
// loses the foreground and play on when it regains it. `soundbackground` is
// looked up from the root each time; when it or one of its clips is missing
// the handler does nothing further.
void onDeactivate(rt::Stage& stage);
void onActivate(rt::Stage& stage);

// The device's back key never leaves or navigates: its default action is
// cancelled. Every other key is left alone.
void onKeyDown(rt::KeyEvent& event);

// Binds the root timeline's frame actions (shell.setup on 1, shell.wireQuizee
// on 4, shell.wireTextToggle on 12, shell.wireVocabulary on 37,
// shell.wireRecord on 43, shell.wireSteppers on 83, shell.home on 203) and
// declares the root instances they need.
void installStartup(rt::ActionRegistry& actions, rt::Requirements& needs, const Settings& settings);

}  // namespace shell
