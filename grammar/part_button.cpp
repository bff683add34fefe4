/*
 * Carries the part button through its cycle of closed, opening, open and closing. Click and hover
 * handlers move playheads, and the frame actions do the rest as frames are entered: a click plays
 * the button on, a frame on the way opens the stage, and the open rest gives the close control the
 * click that leads to closePart. Clips are looked up by path, and one that is not there is
 * skipped.
 */
#include "grammar/part_button.h"

#include "grammar/handler_keys.h"
#include "grammar/part_stage.h"
#include "runtime/clip.h"
#include "runtime/stage.h"

namespace grammar {

namespace {

// bu6 goes to `label` and plays, if it is there.
void hover(rt::Stage& stage, std::string_view label) {
    if (rt::Clip* animation = stage.root().findClip(kFaceHoverPath)) animation->gotoAndPlay(label);
}

// Both handlers keep the stage and look the hover clip up again on each event, so they hold no
// pointer to a clip that may have left. The stage must outlive the control.
void wireHover(rt::Stage& stage, rt::DisplayObject& control) {
    control.on(rt::EventType::PointerOver, kPointerOverKey,
               [&stage](rt::DisplayObject&) { hover(stage, kHoverOverLabel); });
    control.on(rt::EventType::PointerOut, kPointerOutKey,
               [&stage](rt::DisplayObject&) { hover(stage, kHoverOutLabel); });
}

// A frame without a label gives null and counts as not open, so a button in the middle of a run is
// left to finish it.
bool restsOpen(const rt::Clip& button) {
    const std::string* label = button.currentLabel();
    return label && *label == kPartOpenLabel;
}

}  // namespace

void wirePartButton(rt::Stage& stage) {
    rt::Clip* button = stage.root().findClip(kPartButtonPath);
    if (!button) return;
    button->on(rt::EventType::Click, kClickKey, [button](rt::DisplayObject&) { button->play(); });
}

void closePart(rt::Stage& stage) {
    rt::Clip* button = stage.root().findClip(kPartButtonPath);
    if (!button) return;
    // Sent without asking where it stands; the further buttons are tested first, since a closed
    // one would otherwise play its closing run.
    button->gotoAndPlay(kPartClosingLabel);
    for (std::string_view path : kFurtherPartButtons) {
        rt::Clip* other = stage.root().findClip(path);
        if (other && restsOpen(*other)) other->gotoAndPlay(kPartClosingLabel);
    }
}

void partRest(rt::Clip& button, const rt::FrameAction&) { button.stop(); }

void partOpening(rt::Clip& button, const rt::FrameAction&) { openPartStage(button.stage(), kPartOneStage); }

void partOpen(rt::Clip& button, const rt::FrameAction&) {
    rt::Stage& stage = button.stage();
    if (rt::DisplayObject* close = stage.root().find(kCloseControlPath)) {
        // Runs on each return to this frame, partHold's included; the fixed key keeps repeated
        // visits from piling up handlers.
        close->on(rt::EventType::Click, kClickKey, [&stage](rt::DisplayObject&) { closePart(stage); });
        wireHover(stage, *close);
    }
    button.stop();
}

void partHold(rt::Clip& button, const rt::FrameAction&) { button.gotoAndStop(kPartOpenLabel); }

void partClosing(rt::Clip& button, const rt::FrameAction&) { closePartStage(button.stage(), kPartOneStage); }

void partReturn(rt::Clip& button, const rt::FrameAction&) { button.gotoAndStop(kPartClosedLabel); }

void faceRest(rt::Clip& face, const rt::FrameAction&) {
    face.stop();
    rt::Stage& stage = face.stage();
    if (rt::DisplayObject* button = stage.root().find(kFaceButtonPath)) wireHover(stage, *button);
}

}  // namespace grammar
