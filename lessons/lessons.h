#pragma once
// Installs the lessons subsystem: binds its frame-action names and declares what
// it needs of the content.
//
// Frame actions (all on clips placed on the root timeline):
//   txtcon            lessons.line (every frame; arg "speaker": a label of persons)
//   mysound..mysound4 lessons.trackRest (frame 1), lessons.cue (every cue frame)
//   timerr.delaytime  lessons.delayRest (frame 1), lessons.delayEnd (25, 97, 215, 385)
//
// The start-up checks also hold the content to the line table, the cue figures
// of each track, narration labels kept off frame 1 and the cue frames, timerr
// created stopped with a frame that offers no auto-advance, and one delaytime
// on all of timerr's frames.

#include "runtime/action_registry.h"
#include "runtime/requirements.h"

namespace lessons {

void install(rt::ActionRegistry& actions, rt::Requirements& needs);

}  // namespace lessons
