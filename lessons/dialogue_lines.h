#pragma once
// The dialogue lines: txtcon has one frame per line, and its playhead is the
// learner's place in the course. Every frame carries `lessons.line` with the
// line's speaker label as the arg "speaker".

#include <string_view>

#include "lessons/names.h"
#include "runtime/action_registry.h"

namespace rt {
class Clip;
}

namespace lessons {

// `lessons.line` on line k (txtcon's current frame), in this order:
//  1. txtcon stops on the line;
//  2. on a title line, lessontitel goes to the lesson's frame and stops;
//  3. the line's track goes to "s<k>" and plays;
//  4. persons goes to the speaker label and stops.
// Nothing else is touched: no other track, not the delay, not timerr.
void line(rt::Clip& txtcon, const rt::FrameAction& action);

}  // namespace lessons
