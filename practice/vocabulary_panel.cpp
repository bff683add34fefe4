/*
 * Makes one long clip act as separate panels: it halts at rest and open frames, lets the exit
 * button play on, and at a section's last frame looks up the table to return to that section's own
 * start.
 */
#include "practice/vocabulary_panel.h"

#include "practice/exit_button.h"
#include "runtime/clip.h"

namespace practice {

std::string sectionLabel(int lesson) { return "textls" + std::to_string(lesson); }

const VocabularySection* sectionOfFrame(int frame) {
    for (const VocabularySection& section : kVocabularyTable)
        if (frame >= section.restFrame && frame <= section.closeFrame) return &section;
    return nullptr;
}

void vocabularyRest(rt::Clip& panel, const rt::FrameAction&) { panel.stop(); }

void vocabularyOpen(rt::Clip& panel, const rt::FrameAction&) {
    panel.stop();
    rt::Clip* exit = panel.childClip(kVocabularyExit);
    if (!exit) return;
    // exitt lives inside the panel: the panel outlives its handlers.
    rt::Clip* self = &panel;
    wireExitButton(*exit, [self] { self->play(); });
}

void vocabularyClose(rt::Clip& panel, const rt::FrameAction&) {
    const VocabularySection* section = sectionOfFrame(panel.currentFrame());
    if (!section) return;
    // Frame 54 lies in the section from 28 to 54, so the jump goes to "textls2", frame 28.
    panel.gotoAndStop(sectionLabel(section->lesson));
}

}  // namespace practice
