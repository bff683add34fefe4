/*
 * Moves the slides along with the recording: a clip that reaches an action frame looks up its own
 * row by instance name and steps the deck named there.
 */
#include "grammar/narration_clips.h"

#include "grammar/part_stage.h"
#include "grammar/slide_deck.h"
#include "runtime/clip.h"
#include "runtime/stage.h"

namespace grammar {

namespace {

// Steps the deck that the clip's row names, if it is on stage.
void stepDeckOf(rt::Clip& clip) {
    const NarrationClip* row = findNarrationClip(clip.name());
    if (!row) return;
    const PartStage* part = stageOfDeck(row->deck);
    if (!part) return;
    if (rt::Clip* deck = clip.stage().root().findClip(deckPath(*part))) stepForward(*deck);
}

}  // namespace

void narrationRest(rt::Clip& clip, const rt::FrameAction&) { clip.stop(); }

void turn(rt::Clip& clip, const rt::FrameAction&) { stepDeckOf(clip); }

void finalFrame(rt::Clip& clip, const rt::FrameAction&) {
    const NarrationClip* row = findNarrationClip(clip.name());
    if (row && row->final == FinalStep::StepsDeckThenStops) stepDeckOf(clip);
    // The stop comes last because the step may set this clip moving again through the new slide.
    clip.stop();
}

}  // namespace grammar
