/*
 * Turns window input into queued stage events, and carries out slider drags, caret placement and
 * text edits directly on the stage. A press decides what the following moves do: drag a slider,
 * extend a selection in one field, or neither; the release clears that choice. The direct actions
 * come after a drain of the event queue, so they see the focus and fields as earlier input left
 * them.
 */
#include "runtime/host/input_router.h"

#include <algorithm>

#include "runtime/clip.h"
#include "runtime/renderer.h"
#include "runtime/slider.h"
#include "runtime/stage.h"
#include "runtime/text_editing.h"
#include "runtime/text_field.h"

namespace rt::host {

InputRouter::InputRouter(Stage& stage, EventQueue& events, CaretPlacer* caretPlacer)
    : stage_(stage), events_(events), caretPlacer_(caretPlacer), sliderDrag_(stage) {
    fit_.stageWidth = stage.library().stageWidth;
    fit_.stageHeight = stage.library().stageHeight;
    fit_.windowWidth = fit_.stageWidth;
    fit_.windowHeight = fit_.stageHeight;
}

void InputRouter::setWindowSize(double width, double height) {
    // A size of zero or less is dropped, so the mapping keeps the last usable size instead of
    // working with an empty window.
    if (width > 0 && height > 0) {
        fit_.windowWidth = width;
        fit_.windowHeight = height;
    }
}

void InputRouter::toStage(double windowX, double windowY, double& x, double& y) const {
    fit_.toStage(windowX + 0.5, windowY + 0.5, x, y);
}

void InputRouter::push(PlatformEvent::Type type, double windowX, double windowY) {
    PlatformEvent e;
    e.type = type;
    toStage(windowX, windowY, e.x, e.y);
    events_.push(std::move(e));
}

void InputRouter::pointerMove(double windowX, double windowY) {
    push(PlatformEvent::Type::PointerMove, windowX, windowY);
    if (!pressed_) return;
    double x, y;
    toStage(windowX, windowY, x, y);
    if (holdingSlider_) {
        stage_.processEvents();
        sliderDrag_.move(x, y);
    } else if (selectingField_ != 0) {
        stage_.processEvents();
        // Handlers run by the drain may have moved the focus or removed the field, so it is looked
        // up again and matched by id rather than through a kept pointer.
        TextField* field = editableFocus();
        if (field && field->id() == selectingField_) placeCaret(*field, x, y, Selection::Extend);
    }
}

void InputRouter::pointerDown(double windowX, double windowY) {
    pressed_ = true;
    push(PlatformEvent::Type::PointerDown, windowX, windowY);
    // What the press lands on is judged on the stage as it stands once
    // everything before the press has been handled.
    stage_.processEvents();
    double x, y;
    toStage(windowX, windowY, x, y);
    selectingField_ = 0;
    // A slider wins over a text field: once it takes the press, no selection starts.
    holdingSlider_ = sliderDrag_.press(x, y);
    if (holdingSlider_) return;
    if (TextField* field = editableFocus(); field && field == stage_.hitTest(x, y)) {
        selectingField_ = field->id();
        placeCaret(*field, x, y, Selection::Collapse);
    }
}

void InputRouter::pointerUp(double windowX, double windowY) {
    pressed_ = false;
    holdingSlider_ = false;
    sliderDrag_.release();
    selectingField_ = 0;
    push(PlatformEvent::Type::PointerUp, windowX, windowY);
}

void InputRouter::keyDown(Key key) {
    PlatformEvent e;
    e.type = PlatformEvent::Type::KeyDown;
    e.key = key;
    events_.push(std::move(e));
}

void InputRouter::foreground(bool active) {
    // active_ starts true, so a first call with true queues nothing.
    if (active == active_) return;
    active_ = active;
    PlatformEvent e;
    e.type = active ? PlatformEvent::Type::Activate : PlatformEvent::Type::Deactivate;
    events_.push(std::move(e));
}

TextField* InputRouter::editableFocus() const {
    TextField* field = stage_.focusedField();
    return field && !field->removed() && field->editable() ? field : nullptr;
}

void InputRouter::placeCaret(TextField& field, double stageX, double stageY, Selection selection) {
    if (!caretPlacer_) return;
    double lx = stageX, ly = stageY;
    stage_.worldMatrix(field).inverted().apply(lx, ly);
    // NaN is the one value that differs from itself; a point the inverse matrix cannot give as a
    // number leaves the caret alone.
    if (!(lx == lx) || !(ly == ly)) return;
    field.caret = caretPlacer_->caretAt(field, lx, ly);
    // A press at index 7 sets both ends to 7, an empty selection; a later drag to 12 moves the
    // caret alone, leaving 7 to 12 selected.
    if (selection == Selection::Collapse) field.selectionStart = field.caret;
    stage_.markDirty();
}

void InputRouter::text(const std::string& utf8) {
    stage_.processEvents();
    if (TextField* field = editableFocus()) insertText(*field, utf8);
}

bool InputRouter::edit(EditKey key, Selection selection, Clipboard* clipboard) {
    stage_.processEvents();
    TextField* field = editableFocus();
    if (!field) return false;
    editText(*field, key, selection, clipboard);
    return true;
}

bool InputRouter::wantsText() const { return editableFocus() != nullptr; }

bool InputRouter::focusedBox(double& x, double& y, double& width, double& height) const {
    TextField* field = editableFocus();
    if (!field) return false;
    Rect box = field->localBounds();
    Stage::Matrix m = stage_.worldMatrix(*field);
    double x0 = box.x, y0 = box.y, x1 = box.x + box.width, y1 = box.y + box.height;
    m.apply(x0, y0);
    m.apply(x1, y1);
    double wx0, wy0, wx1, wy1;
    // A mirrored field can swap its corners, so the smaller coordinates are taken as the top left:
    // corners at 120 and 20 give a left edge of 20.
    fit_.toWindow(std::min(x0, x1), std::min(y0, y1), wx0, wy0);
    fit_.toWindow(std::max(x0, x1), std::max(y0, y1), wx1, wy1);
    x = wx0;
    y = wy0;
    width = wx1 - wx0;
    height = wy1 - wy0;
    return true;
}

}  // namespace rt::host
