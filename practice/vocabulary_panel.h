#pragma once
// The vocabulary panel `voc`: ten sections laid end to end, one per lesson.
// Each section rests closed on its first frame (labelled "textls" and the
// lesson number), plays an opening run to its open frame, where `exitt`
// comes alive, and a closing run to its close-jump frame, which sends the
// panel back to the section's rest frame. The lesson menu picks the section
// (a jump to its label) and the vocabulary launcher plays the panel open.
//
// Frame actions bound here (names in names.h):
//   rest frames 1, 28, 55, 83, 111, 139 and frame 279   practice.vocRest
//   open frames                                          practice.vocOpen
//   close-jump frames                                    practice.vocClose
// Rest frames 168, 196, 224 and 252 carry nothing: only a jump that stops the
// panel ever enters them.

#include <array>
#include <string>
#include <string_view>

#include "practice/names.h"
#include "runtime/action_registry.h"

namespace practice {

struct VocabularySection {
    int lesson;
    int restFrame;  // carries the label "textls<lesson>"
    bool restStops;  // the rest frame carries practice.vocRest
    int openFrame;
    int closeFrame;  // the close-jump frame: the section's last
};

inline constexpr int kVocabularySections = 10;
inline constexpr std::array<VocabularySection, kVocabularySections> kVocabularyTable{{
    {1, 1, true, 15, 27},
    {2, 28, true, 42, 54},
    {3, 55, true, 70, 82},
    {4, 83, true, 98, 110},
    {5, 111, true, 126, 138},
    {6, 139, true, 154, 167},
    {7, 168, false, 182, 195},
    {8, 196, false, 210, 223},
    {9, 224, false, 238, 251},
    {10, 252, false, 266, 278},
}};
// After the last section; nothing leads there, and it stops.
inline constexpr int kVocabularyEndFrame = 279;
inline constexpr int kVocabularyFrames = 279;

// "textls1".."textls10".
std::string sectionLabel(int lesson);

// The section whose frames hold `frame`, or null outside them (frame 279).
const VocabularySection* sectionOfFrame(int frame);

// practice.vocRest: the panel stops (closed).
void vocabularyRest(rt::Clip& panel, const rt::FrameAction& action);

// practice.vocOpen: the panel stops; `exitt` is marked as a button, plays its
// own animation on roll over and on roll out (nothing stops it), and a press
// on it plays the panel on into the section's closing run.
void vocabularyOpen(rt::Clip& panel, const rt::FrameAction& action);

// practice.vocClose: the panel goes to the label of the section it stands
// in and stops, so it never plays from one section into the next.
void vocabularyClose(rt::Clip& panel, const rt::FrameAction& action);

}  // namespace practice
