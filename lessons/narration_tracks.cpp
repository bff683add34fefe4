/*
 * Halts a narration track at rest and cue frames; a cue stops the track first, then starts the
 * delay if one is set.
 */
#include "lessons/narration_tracks.h"

#include "lessons/auto_advance.h"
#include "runtime/clip.h"
#include "runtime/stage.h"

namespace lessons {

void trackRest(rt::Clip& track, const rt::FrameAction&) { track.stop(); }

void cue(rt::Clip& track, const rt::FrameAction&) {
    track.stop();
    rt::Stage& stage = track.stage();
    if (std::optional<std::string_view> setting = delaySetting(stage)) delayStart(stage, *setting);
}

}  // namespace lessons
