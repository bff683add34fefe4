/*
 * Holds what the instances on the display list have in common: their place in the tree, their
 * look, their handlers and their life until removal. Values set at construction come from the
 * placement, while transform is worked out anew at each call from the parent's current frame.
 * Changes to visibility or colour mark the stage dirty, which is how a frame learns that it must
 * draw. Removal only sets flags down the tree, and fire checks them before each handler.
 */
#include "runtime/display_object.h"

#include <algorithm>
#include <cmath>

#include "runtime/button.h"
#include "runtime/clip.h"
#include "runtime/slider.h"
#include "runtime/stage.h"
#include "runtime/text_field.h"

namespace rt {

DisplayObject::DisplayObject(Stage& stage, Clip* parent, const SymbolDef& symbol, const Placement* placement)
    : stage_(&stage), parent_(parent), symbol_(&symbol), placement_(placement), id_(stage.nextObjectId()) {
    if (placement) {
        name_ = placement->instanceName;
        visible_ = placement->visible;
        color_ = placement->color;
    }
    // Copied once, here: the parent's own flag has to be set before a child is built for the child
    // to inherit it.
    if (parent) partOfLook_ = parent->partOfLook_;
}

DisplayObject::~DisplayObject() = default;

std::string DisplayObject::path() const {
    if (!parent_) return "root";
    std::vector<const std::string*> names;
    // The walk stops at the object without a parent, so the root's name is left out; names come
    // deepest first and are joined in reverse.
    for (const DisplayObject* o = this; o->parent_; o = o->parent_) names.push_back(&o->name_);
    std::string joined;
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        if (!joined.empty()) joined += '.';
        joined += **it;
    }
    return joined;
}

void DisplayObject::setVisible(bool visible) {
    // Setting the same value again must not mark the stage dirty, or an idle frame would be drawn
    // for nothing.
    if (visible_ == visible) return;
    visible_ = visible;
    stage_->markDirty();
}

bool DisplayObject::visibleOnStage() const {
    for (const DisplayObject* o = this; o; o = o->parent_)
        if (!o->visible_) return false;
    return true;
}

void DisplayObject::setColorTransform(const ColorTransform& color) {
    if (color_ == color) return;
    color_ = color;
    stage_->markDirty();
}

Transform2D DisplayObject::transform() const {
    if (!placement_) return {};
    const Transform2D& from = placement_->transform;
    // A span of one frame would divide by zero below, so it keeps its starting transform.
    if (!placement_->tweenTo || !parent_ || placement_->lastFrame <= placement_->firstFrame) return from;
    const Transform2D& to = *placement_->tweenTo;
    // For a span from frame 10 to 20, frame 15 gives t = 0.5, and an x going from 0 to 100 stands
    // at 50. The clamp holds the end values outside the span.
    double t = double(parent_->currentFrame() - placement_->firstFrame) /
               double(placement_->lastFrame - placement_->firstFrame);
    t = std::clamp(t, 0.0, 1.0);
    auto mix = [t](double a, double b) { return a + (b - a) * t; };
    Transform2D now;
    now.x = mix(from.x, to.x);
    now.y = mix(from.y, to.y);
    now.scaleX = mix(from.scaleX, to.scaleX);
    now.scaleY = mix(from.scaleY, to.scaleY);
    // Mixed as a plain number without wrapping, so a tween may turn through more than a full
    // circle.
    now.rotation = mix(from.rotation, to.rotation);
    now.alpha = mix(from.alpha, to.alpha);
    return now;
}

void DisplayObject::on(EventType type, std::string_view key, Handler handler) {
    for (const Wired& w : handlers_)
        if (w.type == type && w.key == key) return;
    handlers_.push_back(Wired{type, std::string(key), std::move(handler)});
}

void DisplayObject::off(EventType type, std::string_view key) {
    std::erase_if(handlers_, [&](const Wired& w) { return w.type == type && w.key == key; });
}

bool DisplayObject::hasHandlers(EventType type) const { return handlerCount(type) > 0; }

std::size_t DisplayObject::handlerCount(EventType type) const {
    return static_cast<std::size_t>(
        std::count_if(handlers_.begin(), handlers_.end(), [type](const Wired& w) { return w.type == type; }));
}

void DisplayObject::fire(EventType type) {
    if (removed_) return;
    // A handler may wire or unwire handlers of this object: run a copy, and
    // skip the ones unwired by an earlier handler of this round.
    std::vector<std::pair<std::string, Handler>> round;
    // Handlers wired during the round are not in the copy and wait for the next fire. One unwired
    // and wired again under the same key still runs in its copied form.
    for (const Wired& w : handlers_)
        if (w.type == type) round.emplace_back(w.key, w.handler);
    for (auto& entry : round) {
        // An earlier handler may have caused this object's removal, which ends the round.
        if (removed_) return;
        const std::string& key = entry.first;
        bool stillWired = std::any_of(handlers_.begin(), handlers_.end(),
                                      [&](const Wired& w) { return w.type == type && w.key == key; });
        if (stillWired) entry.second(*this);
    }
}

void DisplayObject::markRemoved() {
    removed_ = true;
    if (Clip* clip = asClip()) {
        // Each removed clip is detached from the stage on its own, before its children are marked;
        // the children stay in place, since nothing is freed here.
        stage_->detach(*clip->node_);
        for (const auto& child : clip->children_) child->markRemoved();
    }
}

int DisplayObject::placementIndex() const {
    if (!placement_ || !parent_) return -1;
    // Pointer subtraction gives the index only because the placement is an element of the parent
    // definition's own children vector.
    return static_cast<int>(placement_ - parent_->def().children.data());
}

// The casts go by the symbol's kind without a runtime type check, so an object must be built as
// the class that matches its symbol.
Clip* DisplayObject::asClip() { return kind() == SymbolKind::Clip ? static_cast<Clip*>(this) : nullptr; }
const Clip* DisplayObject::asClip() const {
    return kind() == SymbolKind::Clip ? static_cast<const Clip*>(this) : nullptr;
}
Button* DisplayObject::asButton() { return kind() == SymbolKind::Button ? static_cast<Button*>(this) : nullptr; }
TextField* DisplayObject::asTextField() {
    return kind() == SymbolKind::Text ? static_cast<TextField*>(this) : nullptr;
}
Slider* DisplayObject::asSlider() { return kind() == SymbolKind::Slider ? static_cast<Slider*>(this) : nullptr; }

namespace {

Rect shapeBounds(const ShapeDef& shape) {
    if (!shape.bounds.empty() || shape.items.empty()) return shape.bounds;
    // The loader fills `bounds`; a definition built by hand may not have.
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    // Grows one box around the items: spans 0 to 10 and 5 to 25 give x = 0 and width 25.
    for (const ShapeItem& item : shape.items) {
        x0 = std::min(x0, item.rect.x);
        y0 = std::min(y0, item.rect.y);
        x1 = std::max(x1, item.rect.x + item.rect.width);
        y1 = std::max(y1, item.rect.y + item.rect.height);
    }
    return Rect{x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

Rect DisplayObject::localBounds() const {
    switch (kind()) {
    case SymbolKind::Shape:
        return shapeBounds(symbol_->shape());
    case SymbolKind::Bitmap:
        return Rect{0, 0, symbol_->bitmap().width, symbol_->bitmap().height};
    default:
        return {};
    }
}

}  // namespace rt
