#pragma once
// The auto-advance delay: after a narration cue the course waits a while and
// then moves to the next line by itself. The wait is the `delaytime` clip that
// sits inside `timerr`; its stretch for each setting ends on an action that
// steps the lesson on.
//
// Frame actions bound here (see lessons.h): `lessons.delayRest` on delaytime's
// frame 1, `lessons.delayEnd` on the last frame of each stretch.

#include <string_view>

namespace rt {
class Stage;
}

namespace lessons {

// Puts the delay back on its rest frame and stops it: no auto-advance is
// pending afterwards. Does nothing when the delay is not on stage.
void delayReset(rt::Stage& stage);

// Starts the delay from the stretch of `label` ("t1".."t4"). Does nothing
// when the delay is not on stage or lacks the label.
void delayStart(rt::Stage& stage, std::string_view label);

}  // namespace lessons
