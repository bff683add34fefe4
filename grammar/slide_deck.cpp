/*
 * Moves a deck one slide at a time and keeps the narration in step with it. A click on a control
 * only changes the deck's frame; entering that frame runs slide, which wires the control due there
 * and looks up in the slide table which narration clip to start and which to stop.
 */
#include "grammar/slide_deck.h"

#include "grammar/handler_keys.h"
#include "grammar/narration_clips.h"
#include "runtime/clip.h"
#include "runtime/stage.h"

namespace grammar {

namespace {

std::string_view controlName(DeckControl control) {
    switch (control) {
        case DeckControl::Start: return kStartControl;
        case DeckControl::Next: return kNextControl;
        case DeckControl::Previous: return kPreviousControl;
        case DeckControl::None: break;
    }
    return {};
}

// Gives the slide's control its click. The control keeps it while it stays
// on the deck's frames; giving it again on a later visit leaves one handler.
void wireControl(rt::Clip& deck, DeckControl control) {
    // Leaves before controlName can hand an empty name to the child lookup.
    if (control == DeckControl::None) return;
    rt::DisplayObject* object = deck.child(controlName(control));
    if (!object) return;
    rt::Clip* self = &deck;
    if (control == DeckControl::Previous) {
        object->on(rt::EventType::Click, kClickKey, [self](rt::DisplayObject&) { stepBack(*self); });
    } else {
        // Start and Next share this branch: both move one slide forward.
        object->on(rt::EventType::Click, kClickKey, [self](rt::DisplayObject&) { stepForward(*self); });
    }
}

}  // namespace

void stepForward(rt::Clip& deck) { deck.nextFrame(); }

void stepBack(rt::Clip& deck) { deck.prevFrame(); }

void slide(rt::Clip& deck, const rt::FrameAction&) {
    const int number = deck.currentFrame();
    if (number <= 2) deck.stop();
    wireControl(deck, controlWiredOn(number));

    // The instance name is the table key, so a deck under a name that is not tabled still gets its
    // controls but drives no narration.
    const SlideRow* row = findSlide(deck.name(), number);
    if (!row) return;
    rt::Clip& root = deck.stage().root();
    if (!row->startClip.empty()) {
        if (rt::Clip* clip = root.findClip(narrationPath(row->startClip))) {
            if (row->startLabel.empty()) {
                clip->gotoAndPlay(kNarrationStartFrame);
            } else {
                clip->gotoAndPlay(row->startLabel);
            }
        }
    }
    // Start and stop clips differ in every row that has both, so this cannot halt the clip just
    // started. On slide 4 of gramar1, l2 plays from "l1" and l1 rests on frame 1.
    if (!row->stopClip.empty()) {
        if (rt::Clip* clip = root.findClip(narrationPath(row->stopClip))) clip->gotoAndStop(row->stopFrame);
    }
}

}  // namespace grammar
