/*
 * Stops the about panel at its two resting points and wires the exit inside it, whose hover
 * handlers play the exit's own timeline while its click sets the panel playing again.
 */
#include "shell/about_panel.h"

#include "runtime/clip.h"
#include "shell/handler_keys.h"

namespace shell {

void aboutRestFrame(rt::Clip& panel, const rt::FrameAction&) { panel.stop(); }

void aboutOpenFrame(rt::Clip& panel, const rt::FrameAction&) {
    rt::Clip* exit = panel.childClip(kAboutExit);
    // Without its exit the panel is not stopped here either.
    if (!exit) return;
    // The exit lives inside the panel, so the panel outlives its handlers.
    rt::Clip* self = &panel;
    exit->setButtonMode(true);
    exit->on(rt::EventType::RollOver, kRollOverKey, [exit](rt::DisplayObject&) { exit->play(); });
    exit->on(rt::EventType::PointerOut, kPointerOutKey, [exit](rt::DisplayObject&) { exit->play(); });
    exit->on(rt::EventType::Click, kClickKey, [self](rt::DisplayObject&) { self->gotoAndPlay(kAboutOpenFrame); });
    panel.stop();
}

}  // namespace shell
