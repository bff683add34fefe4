#pragma once
// Input from the device turned into what the stage takes: pointer positions
// mapped from the window back to the stage (exact fit), key-downs, the
// foreground coming and going, and the editing of the focused text field.
//
// Pointer presses, moves, key-downs and lifecycle changes go into the event
// queue like everything from outside. Dragging a slider's thumb and editing
// text act on the stage directly, but only after the queue has been drained,
// so that they happen in the order the learner did them.
//
// No SDL here: the SDL layer translates its events into these calls, and the
// tests make the calls themselves.

#include <cstdint>
#include <string>

#include "runtime/host/exact_fit.h"
#include "runtime/platform_event.h"
#include "runtime/slider_drag.h"
#include "runtime/text_editing.h"

namespace rt {
class CaretPlacer;
class Stage;
class TextField;
class Slider;
}  // namespace rt

namespace rt::host {

class InputRouter {
public:
    // `caretPlacer` (may be null) places the caret where a tap falls in a field.
    InputRouter(Stage& stage, EventQueue& events, CaretPlacer* caretPlacer = nullptr);

    // The window's own coordinate size (pointer positions are given in it).
    void setWindowSize(double width, double height);
    const ExactFit& fit() const { return fit_; }

    // Pointer positions in window coordinates. A whole number names a pixel,
    // and the pixel's centre is the point that counts.
    void pointerMove(double windowX, double windowY);
    void pointerDown(double windowX, double windowY);
    void pointerUp(double windowX, double windowY);

    void keyDown(Key key);
    // Typed text for the focused editable field; nothing without one. Both
    // this and the editing keys go through the runtime's one editing path
    // (runtime/text_editing.h).
    void text(const std::string& utf8);
    // An editing key; false when no editable field has the focus.
    bool edit(EditKey key, Selection selection, Clipboard* clipboard);

    // The application came to the foreground or left it; repeats of the
    // same state are dropped.
    void foreground(bool active);

    // Whether typed text is wanted now (an editable field has the focus).
    bool wantsText() const;
    // The focused field's box in window coordinates (for an input method or
    // an on-screen keyboard); false without one.
    bool focusedBox(double& x, double& y, double& width, double& height) const;

private:
    void toStage(double windowX, double windowY, double& x, double& y) const;
    void push(PlatformEvent::Type type, double windowX, double windowY);
    TextField* editableFocus() const;
    void placeCaret(TextField& field, double stageX, double stageY, Selection selection);

    Stage& stage_;
    EventQueue& events_;
    CaretPlacer* caretPlacer_;
    ExactFit fit_;
    bool active_ = true;
    bool pressed_ = false;
    SliderDrag sliderDrag_;
    bool holdingSlider_ = false;
    std::uint64_t selectingField_ = 0; // id of the field a press is selecting in
};

}  // namespace rt::host
