#pragma once
// The auto-advance delay: after a narration cue the course waits a while and
// then moves to the next line by itself. The delay setting is the label of
// timerr's current frame ("t1".."t4", or none: no auto-advance). The delay is
// the clip delaytime inside timerr: started at the setting's label, it plays
// to the end frame of that stretch, stops and lets txtcon play on.
//
// delaytime's frame 1 carries `lessons.delayRest`, each end frame
// `lessons.delayEnd`. A delay started on tick T from label frame L with end
// frame E ends on tick T + (E - L); txtcon enters the next line one tick later.

#include <array>
#include <optional>
#include <string_view>

#include "lessons/names.h"
#include "runtime/action_registry.h"

namespace rt {
class Clip;
class Stage;
}  // namespace rt

namespace lessons {

// One stretch of delaytime per setting: its label stands strictly between the
// previous end frame and its own.
struct DelayStretch {
    std::string_view label;
    int firstLabelFrame = 0, lastLabelFrame = 0;
    int endFrame = 0;
};

inline constexpr std::array<DelayStretch, 4> kDelayStretches{{
    {"t1", 2, 24, 25},
    {"t2", 26, 96, 97},
    {"t3", 98, 214, 215},
    {"t4", 216, 384, 385},
}};
inline constexpr int kDelayMinFrames = 385;

// The delay setting: "t1".."t4" when timerr's current frame carries one of
// them itself, none otherwise (also when timerr is missing). Hidden or not
// makes no difference.
std::optional<std::string_view> delaySetting(rt::Stage& stage);

// delaytime goes to frame 1 and stops, and txtcon stops where it stands: a
// pending advance is cancelled, including one that the end of a delay
// ordered on this same tick. Does nothing to a clip that is not on stage.
void delayReset(rt::Stage& stage);

// delaytime goes to `label` and plays; a running delay starts again from
// there. Does nothing when delaytime is not on stage.
void delayStart(rt::Stage& stage, std::string_view label);

// `lessons.delayRest`: delaytime rests, stopped.
void delayRest(rt::Clip& delaytime, const rt::FrameAction& action);
// `lessons.delayEnd`: delaytime stops, then txtcon plays on.
void delayEnd(rt::Clip& delaytime, const rt::FrameAction& action);

}  // namespace lessons
