#pragma once
// The lesson menu and the per-lesson clips it keeps in step. A lesson button
// moves the dialogue lines, the title, the vocabulary panel and `conver1` to
// its lesson at once, cancels a pending advance and stops one narration
// track: never the one the lesson's first line starts.

#include <array>
#include <string_view>

#include "lessons/line_table.h"
#include "lessons/names.h"
#include "runtime/action_registry.h"
#include "shell/names.h"

namespace rt {
class Stage;
}

namespace shell {

inline constexpr int kLessonCount = lessons::kLessonCount;

struct LessonJump {
    int lesson;
    std::string_view txtconLabel;   // empty: lesson 1 starts on frame 1
    int titleFrame;                 // lessontitel's frame
    std::string_view vocLabel;
    std::string_view converLabel;
    std::string_view trackStopped;  // the narration track stopped last
};

inline constexpr std::array<LessonJump, kLessonCount> kLessonJumps{{
    {1, "", 1, "textls1", "L1", lessons::kTrackNames[1]},
    {2, "l2", 2, "textls2", "L2", lessons::kTrackNames[1]},
    {3, "l3", 3, "textls3", "L3", lessons::kTrackNames[1]},
    {4, "l4", 4, "textls4", "L4", lessons::kTrackNames[0]},
    {5, "l5", 5, "textls5", "L5", lessons::kTrackNames[0]},
    {6, "l6", 6, "textls6", "L6", lessons::kTrackNames[2]},
    {7, "l7", 7, "textls7", "l7", lessons::kTrackNames[1]},
    {8, "l8", 8, "textls8", "l8", lessons::kTrackNames[1]},
    {9, "l9", 9, "textls9", "l9", lessons::kTrackNames[3]},
    {10, "l10", 10, "textls10", "l10", lessons::kTrackNames[2]},
}};

// The frame `mysound` plays from when lesson 1 is chosen, so that line 1's
// narration is heard even when `txtcon` already stands on line 1.
inline constexpr int kLessonOneNarrationFrame = 3;

// The lesson jump for lesson 1..10, step by step:
//  1. lesson 1 only: `mysound` goes to frame 3 and plays;
//  2. `txtcon` goes to the lesson's first line and stops (entering it runs the
//     line's action; standing there already runs nothing);
//  3. `lessontitel` goes to the lesson's frame and stops;
//  4. delay reset;
//  5. `voc` goes to the lesson's section label and stops;
//  6. `conver1` goes to the lesson's label and stops;
//  7. the row's track stops where it stands.
// A clip missing at its step ends the jump there.
void lessonJump(rt::Stage& stage, int lesson);

// The menu's frame 1 action: the menu stops, then `lesson1`..`lesson10` are
// each marked as a button, play on roll over and roll out, and jump on click.
void lessonMenuFrame(rt::Clip& menu, const rt::FrameAction& action);

// `lessontitel`'s frame actions (frames 1 to 10): the clip stops; on frames 2
// to 10 `conver1` also goes to that lesson's label and stops. Frame 1 leaves
// `conver1` alone.
void titleFrame(rt::Clip& title, const rt::FrameAction& action);

}  // namespace shell
