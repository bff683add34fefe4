/*
 * Opens, rests and closes the grammar section through frame actions on its content clip and on the
 * exit holder. The opening run wires the part button first and the exit later; the exit's click
 * then leads to leaveSection, which silences the narration, plays the backdrop away and closes the
 * content.
 */
#include "grammar/section.h"

#include "grammar/handler_keys.h"
#include "grammar/narration_clips.h"
#include "grammar/part_button.h"
#include "runtime/clip.h"
#include "runtime/stage.h"

namespace grammar {

void rewindGrammarNarration(rt::Stage& stage) {
    for (const NarrationClip& row : kNarrationClips) {
        rt::Clip* clip = stage.root().findClip(narrationPath(row.name));
        if (!clip) return;
        clip->gotoAndStop(kNarrationRestFrame);
    }
}

void leaveSection(rt::Stage& stage) {
    // Comes before the lookups that can return early, so the narration is rewound even when the
    // backdrop or the section is not found.
    rewindGrammarNarration(stage);
    rt::Clip* backdrop = stage.root().findClip(kBackgroundPath);
    if (!backdrop) return;
    backdrop->gotoAndPlay(kBackdropFrame);
    rt::Clip* section = stage.root().findClip(kSectionPath);
    if (!section) return;
    // Comes last: this frame takes away the exit holder, and with it the exit whose click is being
    // handled.
    section->gotoAndStop(kSectionClosedFrame);
}

void sectionRest(rt::Clip& section, const rt::FrameAction&) { section.stop(); }

void sectionOpening(rt::Clip& section, const rt::FrameAction&) { wirePartButton(section.stage()); }

void sectionOpen(rt::Clip& section, const rt::FrameAction&) { section.stop(); }

void exitLive(rt::Clip& holder, const rt::FrameAction&) {
    rt::Stage& stage = holder.stage();
    rt::Clip* exit = stage.root().findClip(kExitPath);
    if (!exit) return;
    exit->setButtonMode(true);
    // The hover animation plays when the pointer comes onto the exit and
    // again when it leaves it or any part of it; nothing stops it.
    exit->on(rt::EventType::RollOver, kRollOverKey, [exit](rt::DisplayObject&) { exit->play(); });
    exit->on(rt::EventType::PointerOut, kPointerOutKey, [exit](rt::DisplayObject&) { exit->play(); });
    exit->on(rt::EventType::Click, kClickKey, [&stage](rt::DisplayObject&) { leaveSection(stage); });
    // Holds the backdrop on the very frame from which leaveSection later plays it on.
    if (rt::Clip* backdrop = stage.root().findClip(kBackgroundPath)) backdrop->gotoAndStop(kBackdropFrame);
}

void exitRest(rt::Clip& holder, const rt::FrameAction&) { holder.stop(); }

}  // namespace grammar
