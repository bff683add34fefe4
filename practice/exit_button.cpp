/*
 * Makes a clip act as an exit button; its handlers hold a raw pointer to the same clip they are
 * registered on, never another object.
 */
#include "practice/exit_button.h"

#include "runtime/clip.h"

namespace practice {

void wireExitButton(rt::Clip& exit, std::function<void()> press) {
    rt::Clip* self = &exit;
    exit.setButtonMode(true);
    exit.on(rt::EventType::RollOver, kRollOverKey, [self](rt::DisplayObject&) { self->play(); });
    exit.on(rt::EventType::RollOut, kRollOutKey, [self](rt::DisplayObject&) { self->play(); });
    exit.on(rt::EventType::Click, kClickKey, [press = std::move(press)](rt::DisplayObject&) { press(); });
}

}  // namespace practice
