#include "grammar/part_stage.h"

#include "grammar/section.h"
#include "runtime/clip.h"
#include "runtime/stage.h"

namespace grammar {

void openPartStage(rt::Stage& stage, const PartStage& part) {
    if (rt::Clip* clip = stage.root().findClip(stagePath(part))) clip->gotoAndPlay(kStageOpenLabel);
}

void closePartStage(rt::Stage& stage, const PartStage& part) {
    if (rt::Clip* clip = stage.root().findClip(stagePath(part))) clip->gotoAndPlay(kStageCloseLabel);
}

void stageRest(rt::Clip& stage, const rt::FrameAction&) { stage.stop(); }

void stageOpening(rt::Clip& stage, const rt::FrameAction&) { rewindGrammarNarration(stage.stage()); }

void stageOpen(rt::Clip& stage, const rt::FrameAction&) { stage.stop(); }

// The stage plays on through its closing run afterwards: nothing stops it
// until it wraps round to frame 1.
void stageClosing(rt::Clip& stage, const rt::FrameAction&) {
    rewindGrammarNarration(stage.stage());
    const PartStage* part = findStage(stage.name());
    if (!part) return;
    if (rt::Clip* deck = stage.stage().root().findClip(deckPath(*part))) deck->gotoAndStop(1);
}

}  // namespace grammar
