/*
 * Turns pointer presses and moves into slider drags, remembering the held slider by id and looking
 * it up again on each move.
 */
#include "runtime/slider_drag.h"

#include "runtime/clip.h"
#include "runtime/slider.h"
#include "runtime/stage.h"

namespace rt {

namespace {

DisplayObject* findById(Clip& clip, std::uint64_t id) {
    for (const auto& child : clip.children()) {
        if (child->id() == id) return child->removed() ? nullptr : child.get();
        if (Clip* inner = child->asClip())
            if (DisplayObject* found = findById(*inner, id)) return found;
    }
    return nullptr;
}

}  // namespace

// A press first drops the earlier hold. Pressed at x = 53 with the thumb at 50, the offset is 3,
// so a move to 63 puts the thumb at 60.
bool SliderDrag::press(double stageX, double stageY) {
    slider_ = 0;
    DisplayObject* hit = stage_.hitTest(stageX, stageY);
    Slider* slider = hit ? hit->asSlider() : nullptr;
    if (!slider) return false;
    slider_ = slider->id();
    double lx = stageX, ly = stageY;
    stage_.worldMatrix(*slider).inverted().apply(lx, ly);
    bool onThumb = slider->onThumb(lx, ly);
    // Must be set before dragTo(), which subtracts it; zero centres the thumb on the press.
    grabOffset_ = onThumb ? lx - slider->thumbX() : 0;
    if (!onThumb) dragTo(*slider, stageX, stageY);
    return true;
}

bool SliderDrag::move(double stageX, double stageY) {
    Slider* slider = held();
    if (!slider) return false;
    dragTo(*slider, stageX, stageY);
    return true;
}

// Gives null once the slider is removed or cannot take input.
Slider* SliderDrag::held() const {
    if (slider_ == 0) return nullptr;
    DisplayObject* found = findById(stage_.root(), slider_);
    return found && stage_.canTakeInput(*found) ? found->asSlider() : nullptr;
}

void SliderDrag::dragTo(Slider& slider, double stageX, double stageY) {
    double lx = stageX, ly = stageY;
    stage_.worldMatrix(slider).inverted().apply(lx, ly);
    // Returns before any event fires when no value can be worked out.
    if (!(slider.def().width > 0) || !(lx == lx)) return;
    slider.dragTo(slider.valueAt(lx - grabOffset_));
}

}  // namespace rt
