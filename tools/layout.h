#pragma once
// The home screen's layout at 1280x720, shared by the structure modules so
// that every instance lands in its own region. Regions are in stage units;
// an instance is placed at its region's top-left corner and draws within its
// width and height.
//
//   +--------------------------------------------------------------+
//   | course title                                   about  exitb  |  header
//   +--------------+--------------------------------+--------------+
//   | launchers    | lessontitel                    | lesson menu  |
//   | (2 x 2)      | conver1                        | (2 x 5)      |
//   |              |          persons               |              |
//   | lessonmovie  |                                | delay row    |
//   | pervl nextl  | txtcon                         | swatches     |
//   +--------------+--------------------------------+--------------+
//   | web web   prevb playb puseb stopb nextb  volume clock color s1a |
//   +--------------------------------------------------------------+
//
// Layers (placeOnRoot): 0 backdrop, 10 lesson area, 20 home controls,
// 30 launchers and menus, 40 panels, 45 the about panel, 50 grammar section.

#include "shell/startup.h"

namespace build::layout {

struct Region {
    double x = 0, y = 0, width = 0, height = 0;
};

inline constexpr double kStageWidth = 1280;
inline constexpr double kStageHeight = 720;

// --- layers --------------------------------------------------------------------
inline constexpr int kBackdropLayer = 0;
inline constexpr int kLessonLayer = 10;
inline constexpr int kControlLayer = 20;
inline constexpr int kLauncherLayer = 30;
inline constexpr int kPanelLayer = 40;
inline constexpr int kAboutLayer = 45;  // over the other panels: see the veil below
inline constexpr int kGrammarLayer = 50;

// --- the root timeline -----------------------------------------------------------
inline constexpr int kRootFrames = 203;
inline constexpr int kHomeFrame = shell::kHomeFrame;

// Line 1's action runs when txtcon first comes into view, and starts its
// narration. txtcon comes in on root frame 1, with everything that action
// touches (the narration tracks, persons, lessontitel, conver1), so that line
// 1 is already under way when the first launcher comes alive and a
// launcher's halt stops it as at any later moment. Each of these stays one
// placement through the home frame; covers keep the lesson area out of sight
// until the intro brings it in.
inline constexpr int kNarrationTracksFirstFrame = 1;  // silent at rest, never seen
inline constexpr int kLessonAreaFirstFrame = 1;       // persons, lessontitel, conver1
inline constexpr int kTxtconFirstFrame = 1;
// timerr is hidden by the set-up on frame 1, so it stands from frame 1.
inline constexpr int kTimerrFirstFrame = 1;
// The panels and the grammar section stand on every frame of the root.
inline constexpr int kPanelsFirstFrame = 1;

// --- the cards the screen is made of ---------------------------------------------
inline constexpr Region kHeader{16, 16, 1248, 64};
inline constexpr Region kLeftCard{16, 96, 288, 500};
inline constexpr Region kCenterCard{320, 96, 640, 500};
inline constexpr Region kRightCard{976, 96, 288, 500};
inline constexpr Region kBottomBar{16, 612, 1248, 92};

// --- the lesson area (center card) -----------------------------------------------
inline constexpr Region kLessonTitleRegion{336, 104, 608, 48};  // lessontitel
inline constexpr Region kConverRegion{336, 152, 608, 36};       // conver1
inline constexpr Region kPersonsRegion{520, 196, 240, 220};     // persons
inline constexpr Region kTxtconRegion{336, 424, 608, 164};      // txtcon

// txtcon draws no background of its own: its colour transform recolours
// every pixel it draws, and the palette's rows multiply the text's own
// colour. Its card lies beneath it on the root, and its text is a light
// colour with every channel above zero, so that each swatch shows.

// --- the delay-setting row (right card) ------------------------------------------
inline constexpr Region kPrevtRegion{988, 484, 56, 56};
inline constexpr Region kTimerrRegion{1052, 484, 136, 56};  // timerr: shows the setting
inline constexpr Region kNexttRegion{1196, 484, 56, 56};

// --- the header's controls ---------------------------------------------------------
inline constexpr Region kAboutRegion{1124, 16, 64, 64};  // about
inline constexpr Region kExitRegion{1200, 16, 64, 64};   // exitb

// --- the lesson menu (right card) --------------------------------------------------
inline constexpr Region kLessonMenuRegion{988, 140, 264, 332};

// --- panels ----------------------------------------------------------------------
// voc, quizehome, Recordd and aboutt open over the left and centre cards and
// the bottom bar; a closed panel draws nothing. The right card stays clear,
// so the lesson menu is in view beside the vocabulary panel.
inline constexpr Region kPanelRegion{16, 96, 956, 608};

// While a panel is open (from its first opening frame to its last closing
// frame) a veil sets the home screen back behind it and takes the taps meant
// for what it covers: every launcher, so that no panel can open out of
// sight beneath another. It leaves in view and live what stays live beside
// any panel: exitb, and about, whose panel lies over all the others; beside
// the vocabulary panel the lesson menu as well.
inline constexpr Region kVeilHoles[] = {kAboutRegion, kExitRegion};
inline constexpr Region kVocabularyVeilHoles[] = {kAboutRegion, kExitRegion, kLessonMenuRegion};

// The grammar section covers the whole stage when open.
inline constexpr Region kGrammarRegion{0, 0, 1280, 720};

}  // namespace build::layout
