// Pointer routing, hit testing and the focus of typed text: what the
// pointer is over, what a press and a release make of it, and where typed
// text goes.

#include <algorithm>

#include "runtime/button.h"
#include "runtime/stage.h"
#include "runtime/stage_internal.h"
#include "runtime/text_field.h"

namespace rt {

namespace {

bool contains(const std::vector<DisplayObject*>& chain, const DisplayObject* object) {
    return std::find(chain.begin(), chain.end(), object) != chain.end();
}

std::vector<DisplayObject*> chainFrom(DisplayObject* innermost) {
    std::vector<DisplayObject*> chain;
    for (DisplayObject* o = innermost; o; o = o->parent()) chain.push_back(o);
    return chain;
}

DisplayObject* hitIn(DisplayObject& object, const Stage::Matrix& world, double x, double y) {
    if (!object.visible() || !object.mouseEnabled()) return nullptr;
    if (Clip* clip = object.asClip()) {
        const auto& children = clip->children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            Stage::Matrix childWorld = Stage::Matrix::of((*it)->transform()).then(world);
            if (DisplayObject* hit = hitIn(**it, childWorld, x, y)) return hit;
        }
        return nullptr;
    }
    double lx = x, ly = y;
    world.inverted().apply(lx, ly);
    return object.localBounds().contains(lx, ly) ? &object : nullptr;
}

}  // namespace

DisplayObject* Stage::hitTest(double x, double y) {
    if (!impl_->root) return nullptr;
    return hitIn(*impl_->root, Matrix{}, x, y);
}

std::vector<DisplayObject*> Stage::chainAt(double x, double y) { return chainFrom(hitTest(x, y)); }

bool Stage::canTakeInput(const DisplayObject& object) const {
    if (object.removed() || object.partOfLook_) return false;
    const DisplayObject* top = &object;
    for (const DisplayObject* o = &object; o; o = o->parent()) {
        if (!o->visible() || !o->mouseEnabled()) return false;
        top = o;
    }
    return top == impl_->root.get();
}

TextField* Stage::focusedField() const { return impl_->focused; }

void Stage::focus(TextField* field) {
    Impl& m = *impl_;
    if (field && (!field->editable() || !canTakeInput(*field))) field = nullptr;
    if (field == m.focused) return;
    m.focused = field;
    if (field) field->caret = field->selectionStart = field->text().size();
    markDirty();
}

// A field that can no longer take input (gone, hidden, or under a hidden
// parent) keeps no focus, so that it does not get it back by reappearing.
void Stage::dropLostFocus() {
    Impl& m = *impl_;
    if (m.focused && !canTakeInput(*m.focused)) {
        m.focused = nullptr;
        markDirty();
    }
}

// Moves the notion of "under the pointer" to `chain`. Pointer out/over go to
// the innermost object and bubble out whenever the innermost one changes;
// roll out/over go once to each object left or entered as a whole.
void Stage::setHover(std::vector<DisplayObject*> chain) {
    Impl& m = *impl_;
    std::vector<DisplayObject*> before = std::move(m.hover);
    m.hover = chain;
    DisplayObject* innerBefore = before.empty() ? nullptr : before.front();
    DisplayObject* innerNow = chain.empty() ? nullptr : chain.front();
    if (innerBefore != innerNow)
        for (DisplayObject* o : before) o->fire(EventType::PointerOut);
    for (DisplayObject* o : before)
        if (!contains(chain, o)) o->fire(EventType::RollOut);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if (!contains(before, *it)) (*it)->fire(EventType::RollOver);
    if (innerBefore != innerNow)
        for (DisplayObject* o : chain) o->fire(EventType::PointerOver);
    updateButtons();
    updateCursor();
}

void Stage::updateButtons() {
    Impl& m = *impl_;
    std::vector<Button*> lit;
    for (DisplayObject* o : m.hover) {
        Button* button = o->asButton();
        if (!button || button->removed()) continue;
        ButtonState state = !m.pressed ? ButtonState::Over
                            : contains(m.press, button) ? ButtonState::Down
                                                        : ButtonState::Up;
        button->setState(state);
        if (state != ButtonState::Up) lit.push_back(button);
    }
    for (Button* button : m.litButtons)
        if (std::find(lit.begin(), lit.end(), button) == lit.end() && !button->removed())
            button->setState(ButtonState::Up);
    m.litButtons = std::move(lit);
}

void Stage::updateCursor() {
    Impl& m = *impl_;
    Cursor want = Cursor::Arrow;
    for (DisplayObject* o : m.hover)
        if (o->buttonMode() || o->asButton()) want = Cursor::Hand;
    if (want == m.cursor) return;
    m.cursor = want;
    if (services_.platform) services_.platform->setCursor(want);
}

void Stage::pointerMove(double x, double y) {
    Scope scope(*this, After::Event);
    setHover(chainAt(x, y));
}

void Stage::pointerDown(double x, double y) {
    Scope scope(*this, After::Event);
    Impl& m = *impl_;
    setHover(chainAt(x, y));
    m.pressed = true;
    m.press = m.hover;
    focus(m.hover.empty() ? nullptr : m.hover.front()->asTextField());
    updateButtons();
}

// A click is a press and a release on the same control: it goes to every
// object under the pointer both at the press and at the release (the
// innermost one and its ancestors) that can still take input, innermost
// first, with the handlers each holds now. A hover animation that swaps the
// parts under the pointer while it is held loses no click; a release on
// another control gives none, except to the ancestors the two share.
void Stage::pointerUp(double x, double y) {
    Scope scope(*this, After::Event);
    Impl& m = *impl_;
    setHover(chainAt(x, y));
    const bool wasPressed = m.pressed;
    std::vector<DisplayObject*> press = std::move(m.press);
    m.pressed = false;
    m.press.clear();
    updateButtons();
    if (!wasPressed) return;
    std::vector<DisplayObject*> clicked;
    for (DisplayObject* o : m.hover)
        if (contains(press, o) && canTakeInput(*o)) clicked.push_back(o);
    for (DisplayObject* o : clicked) o->fire(EventType::Click);
}

void Stage::clickObject(DisplayObject& target) {
    Scope scope(*this, After::Event);
    if (!canTakeInput(target)) return;
    focus(target.asTextField());  // as a tap: onto a field, or away from the one focused
    for (DisplayObject* o : chainFrom(&target)) o->fire(EventType::Click);
}

void Stage::pointerOnto(DisplayObject& target) {
    Scope scope(*this, After::Event);
    if (!canTakeInput(target)) return;
    setHover(chainFrom(&target));
}

void Stage::pointerOffOf(DisplayObject& target) {
    Scope scope(*this, After::Event);
    if (!contains(impl_->hover, &target)) return;
    setHover({});
}

}  // namespace rt
