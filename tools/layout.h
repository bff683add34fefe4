#pragma once
// The home screen's layout at 1280x720, shared by the structure modules so
// that every instance lands in its own region. Regions are in stage units;
// an instance is placed at its region's top-left corner and draws within its
// width and height.
//
//   +--------------------------------------------------------------+
//   | course title     [delay row]  [swatches]           about exitb |  header
//   +--------------+--------------------------------+--------------+
//   | launchers    | lessontitel                    | lesson menu  |
//   | (2 x 2)      | conver1                        | (10 rows)    |
//   | lessonmovie  | persons   scene and goals      |              |
//   | (the guide)  |           (lessontitel)        |              |
//   | pervl nextl  | txtcon                         |              |
//   +--------------+--------------------------------+--------------+
//   | web web replay speed prevb playb puseb stopb nextb volume clock color s1a |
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
// Sized for a thumb on a phone: at 740x360 CSS px one stage unit is half a
// CSS px, so a text is read at 22 units or more, the lesson line at 32, and
// every control takes a press of 48x48 units at least (88x88 for play,
// pause, the line steppers and the replay).
inline constexpr Region kHeader{16, 10, 1248, 56};
inline constexpr Region kLeftCard{16, 76, 288, 510};
inline constexpr Region kCenterCard{320, 76, 608, 510};
inline constexpr Region kRightCard{944, 76, 320, 510};
inline constexpr Region kBottomBar{16, 598, 1248, 110};

// --- the lesson area (center card) -----------------------------------------------
// lessontitel shows the title over the card and, beside the portrait, the
// lesson's scene and goals: it moves with the lesson being heard.
inline constexpr Region kLessonTitleRegion{336, 82, 576, 36};  // lessontitel
inline constexpr Region kLessonAboutRegion{522, 160, 390, 260};  // drawn by lessontitel
inline constexpr Region kConverRegion{336, 120, 576, 34};       // conver1
inline constexpr Region kPersonsRegion{336, 162, 176, 256};     // persons
inline constexpr Region kTxtconRegion{336, 426, 576, 152};      // txtcon

// txtcon draws no background of its own: its colour transform recolours
// every pixel it draws, and the palette's rows multiply the text's own
// colour. Its card lies beneath it on the root, and its text is a light
// colour with every channel above zero, so that each swatch shows.

// --- the header's controls ---------------------------------------------------------
// The delay-setting row and the palette's swatches, hidden until the clock
// and the palette open them, stand in the header between the title and
// about.
inline constexpr Region kPrevtRegion{560, 10, 56, 56};
inline constexpr Region kTimerrRegion{624, 10, 196, 56};  // timerr: shows the setting
inline constexpr Region kNexttRegion{828, 10, 56, 56};
inline constexpr double kSwatchX = 900, kSwatchY = 14, kSwatch = 48, kSwatchGap = 8;
inline constexpr Region kAboutRegion{1132, 10, 56, 56};  // about
inline constexpr Region kExitRegion{1204, 10, 56, 56};   // exitb

// --- the lesson menu (right card) --------------------------------------------------
inline constexpr Region kLessonMenuRegion{948, 82, 312, 498};

// --- panels ----------------------------------------------------------------------
// quizehome, Recordd and aboutt open over the left and centre cards and
// the bottom bar; a closed panel draws nothing. The right card stays clear,
// so the lesson menu is in view beside them. voc takes the width of the
// stage, for two columns of words.
inline constexpr Region kPanelRegion{16, 76, 912, 632};
inline constexpr Region kVocabularyRegion{16, 76, 1248, 632};

// While a panel is open (from its first opening frame to its last closing
// frame) a veil sets the home screen back behind it and takes the taps meant
// for what it covers: every launcher, so that no panel can open out of
// sight beneath another. It leaves in view and live what stays live beside
// any panel: exitb, and about, whose panel lies over all the others.
inline constexpr Region kVeilHoles[] = {kAboutRegion, kExitRegion};

// The grammar section covers the whole stage when open.
inline constexpr Region kGrammarRegion{0, 0, 1280, 720};

}  // namespace build::layout
