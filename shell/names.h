#pragma once
// The shell's names: the root timeline's frames and the actions on them, the
// home controls, the about panel, the lesson menu and the volume control. The
// shell, its start-up checks, the content builder and the tests spell them
// from here. Paths are dotted and start below the root timeline.
//
// The clips of the other subsystems that the shell's controls address (the
// lines, the tracks, the panels, the grammar section) are named in their own
// names headers.

#include <array>
#include <string>
#include <string_view>

#include "runtime/key.h"

namespace shell {

// --- the root timeline ------------------------------------------------------------
// The intro ends on the home frame, where the root rests for the rest of the run.
inline constexpr int kHomeFrame = 203;

// The root's frame actions, each on the frame where it brings controls alive.
inline constexpr int kSetUpFrame = 1;
inline constexpr std::string_view kSetUpAction = "shell.setup";
inline constexpr int kQuizLauncherFrame = 4;
inline constexpr std::string_view kWireQuizeeAction = "shell.wireQuizee";
inline constexpr int kTextToggleFrame = 12;
inline constexpr std::string_view kWireTextToggleAction = "shell.wireTextToggle";
inline constexpr int kVocabularyLauncherFrame = 37;
inline constexpr std::string_view kWireVocabularyAction = "shell.wireVocabulary";
inline constexpr int kRecorderLauncherFrame = 43;
inline constexpr std::string_view kWireRecordAction = "shell.wireRecord";
inline constexpr int kSteppersFrame = 83;
inline constexpr std::string_view kWireSteppersAction = "shell.wireSteppers";
inline constexpr std::string_view kHomeAction = "shell.home";  // on kHomeFrame

// The root's frame actions in the order of their frames, as the package
// carries them.
struct RootWiring {
    int frame;
    std::string_view action;
};
inline constexpr RootWiring kRootWiring[] = {
    {kSetUpFrame, kSetUpAction},
    {kQuizLauncherFrame, kWireQuizeeAction},
    {kTextToggleFrame, kWireTextToggleAction},
    {kVocabularyLauncherFrame, kWireVocabularyAction},
    {kRecorderLauncherFrame, kWireRecordAction},
    {kSteppersFrame, kWireSteppersAction},
    {kHomeFrame, kHomeAction},
};

// --- the home controls on the root --------------------------------------------------
inline constexpr std::string_view kGrammarLauncher = "a1";
inline constexpr std::string_view kQuizLauncher = "quizee";
inline constexpr std::string_view kVocabularyLauncher = "vocabulary";
inline constexpr std::string_view kRecorderLauncher = "record";
inline constexpr std::string_view kAboutLauncher = "about";
inline constexpr std::string_view kPlayButton = "playb";
inline constexpr std::string_view kPauseButton = "puseb";
inline constexpr std::string_view kStopButton = "stopb";
inline constexpr std::string_view kNextLineButton = "nextb";
inline constexpr std::string_view kPreviousLineButton = "prevb";
inline constexpr std::string_view kClock = "clock";
inline constexpr std::string_view kNextDelayButton = "nextt";
inline constexpr std::string_view kPreviousDelayButton = "prevt";
inline constexpr std::string_view kPreviousPageButton = "pervl";
inline constexpr std::string_view kNextPageButton = "nextl";
inline constexpr std::string_view kExitButton = "exitb";
inline constexpr std::string_view kSocialPageButton = "facebook";
inline constexpr std::string_view kWebsiteButton = "website";

// The text display: the palette, its three swatches and the show/hide toggle.
inline constexpr std::string_view kPaletteButton = "color";
inline constexpr std::string_view kOrangeSwatch = "orangecolor";
inline constexpr std::string_view kBlueSwatch = "bluecolor";
inline constexpr std::string_view kWhiteSwatch = "witecolor";
inline constexpr std::string_view kTextToggle = "s1a";

// The per-lesson clips the lesson menu keeps in step with the lines.
inline constexpr std::string_view kLessonSummaryPath = "conver1";
inline constexpr std::string_view kLessonPagesPath = "lessonmovie";

// The background sound and its two layers, stopped while in the background.
inline constexpr std::string_view kBackgroundSoundPath = "soundbackground";
inline constexpr std::string_view kBackgroundLayerDown = "soundown";
inline constexpr std::string_view kBackgroundLayerUp = "soundup";

// --- the listening controls on the home frame (shell/listening.h) -------------------------
inline constexpr std::string_view kSpeedControl = "speedb";
inline constexpr std::string_view kReplayControl = "replayb";

struct ListeningSpeed {
    std::string_view label;  // the speed control's frame label
    double fraction;         // of the package's frame rate
};
// Frame n of speedb is kSpeeds[n - 1].
inline constexpr std::array<ListeningSpeed, 3> kSpeeds{{{"1x", 1.0}, {"0.85x", 0.85}, {"0.7x", 0.7}}};

// The home keys.
inline constexpr rt::Key kSpaceKey = rt::Key::Space;
inline constexpr rt::Key kLeftKey = rt::Key::Left;
inline constexpr rt::Key kRightKey = rt::Key::Right;
inline constexpr rt::Key kReplayKey = rt::Key::R;
inline constexpr rt::Key kSpeedKey = rt::Key::S;

// --- the about panel ------------------------------------------------------------------
// Closed on frame 1, an opening run on 2 to 16, open on 17 with its exit, and
// a closing run from 18 that wraps back to frame 1.
inline constexpr std::string_view kAboutPanel = "aboutt";
inline constexpr std::string_view kAboutExit = "exitt3";
inline constexpr std::string_view kAboutMark = "exitt2";  // addressed by nothing
inline constexpr std::string_view kAboutExitPath = "aboutt.exitt3";
inline constexpr std::string_view kAboutMarkPath = "aboutt.exitt2";
inline constexpr int kAboutRestFrame = 1;
inline constexpr int kAboutOpeningFrame = 2;
inline constexpr int kAboutOpenFrame = 17;
inline constexpr std::string_view kAboutRestAction = "shell.aboutRest";
inline constexpr std::string_view kAboutOpenAction = "shell.aboutOpen";

// --- the lesson menu and the title ------------------------------------------------------
// Our own builder's instance name for the menu on the root.
inline constexpr std::string_view kLessonMenu = "lessonmenu";
inline constexpr std::string_view kLessonMenuAction = "shell.lessonMenu";  // the menu's frame 1
// lessontitel's frames 1 to 10.
inline constexpr std::string_view kTitleFrameAction = "shell.titleFrame";

// "lesson1".."lesson10": the menu's buttons, below the menu.
inline std::string lessonButtonName(int lesson) { return "lesson" + std::to_string(lesson); }

// --- the volume control ------------------------------------------------------------------
// Our own builder's instance name for the control on the root, and its slider.
inline constexpr std::string_view kVolumeControl = "volumecontrol";
inline constexpr std::string_view kVolumeSlider = "sc";
inline constexpr std::string_view kVolumeControlAction = "shell.volumeControl";  // its frame 1

}  // namespace shell
