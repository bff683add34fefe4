/*
 * Stops or rewinds the narration tracks in table order, ending at the first track that cannot be
 * found, so on false the earlier tracks have already moved and nothing is put back.
 */
#include "shell/narration_controls.h"

#include "lessons/line_table.h"
#include "runtime/clip.h"
#include "runtime/stage.h"

namespace shell {

bool haltNarration(rt::Stage& stage) {
    for (const lessons::TrackLines& carried : lessons::kTrackLines) {
        rt::Clip* track = stage.root().findClip(carried.name);
        if (!track) return false;
        track->stop();
    }
    return true;
}

bool rewindNarration(rt::Stage& stage) {
    for (const lessons::TrackLines& carried : lessons::kTrackLines) {
        rt::Clip* track = stage.root().findClip(carried.name);
        if (!track) return false;
        track->gotoAndStop(1);
    }
    return true;
}

}  // namespace shell
