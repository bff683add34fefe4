#pragma once
// The home controls on the root timeline: narration play, pause and stop, the
// line steppers, the delay-setting controls, the launchers, the picture
// steppers, the web links and exit. Each is wired by the root frame that
// brings it alive (see startup.h); until then it ignores input.

#include <string_view>

#include "shell/names.h"
#include "shell/shell.h"

namespace rt {
class Stage;
}

namespace shell {

enum class HomeControl {
    GrammarLauncher,     // a1: also hover, marked as a button
    QuizLauncher,        // quizee
    VocabularyLauncher,  // vocabulary
    RecorderLauncher,    // record
    About,               // about
    Play,                // playb
    Pause,               // puseb
    Stop,                // stopb
    NextLine,            // nextb
    PreviousLine,        // prevb
    Clock,               // clock
    NextDelay,           // nextt
    PreviousDelay,       // prevt
    PreviousPage,        // pervl
    NextPage,            // nextl
    Exit,                // exitb
    SocialPage,          // facebook
    Website,             // website
};

// The control's instance name on the root timeline.
std::string_view instanceName(HomeControl control);

// Attaches the control's handlers. The control is looked up from the root;
// one that is not on stage is left alone. Wiring again leaves one handler per
// event.
void wireHomeControl(rt::Stage& stage, HomeControl control, const Settings& settings);

}  // namespace shell
