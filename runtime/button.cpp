/*
 * Gives a button its looks, each a display object without a parent, built from a library symbol by
 * name. Construction makes the up look and a separate hit look. A change of state replaces only
 * the drawn look and marks the stage dirty, while the bounds come from the hit look and so do not
 * follow the state.
 */
#include "runtime/button.h"

#include "runtime/clip.h"
#include "runtime/stage.h"
#include "runtime/text_field.h"

namespace rt {

Button::Button(Stage& stage, Clip* parent, const SymbolDef& symbol, const Placement* placement)
    : DisplayObject(stage, parent, symbol, placement) {
    const ButtonDef& def = symbol.button();
    look_ = makeLook(def.up);
    // Without a hit symbol the up symbol is built a second time, so hitLook_ is unaffected when
    // setState replaces look_.
    hitLook_ = makeLook(def.hit.empty() ? def.up : def.hit);
}

Button::~Button() = default;

// A look is drawn, never played: a clip used as a look shows its frame 1 and
// runs no actions.
std::unique_ptr<DisplayObject> Button::makeLook(const std::string& symbolName) const {
    const SymbolDef* symbol = stage_->library().find(symbolName);
    if (!symbol) return nullptr;
    std::unique_ptr<DisplayObject> look;
    switch (symbol->kind) {
    case SymbolKind::Clip: {
        auto clip = std::make_unique<Clip>(*stage_, nullptr, *symbol, nullptr);
        // Set before syncChildren, which reads it and then neither queues the child clips' actions
        // nor attaches their nodes.
        clip->partOfLook_ = true;
        clip->node_->playing = false;
        clip->syncChildren(Clip::Run::Deferred);
        look = std::move(clip);
        break;
    }
    case SymbolKind::Text:
        look = std::make_unique<TextField>(*stage_, nullptr, *symbol, nullptr);
        break;
    case SymbolKind::Shape:
    case SymbolKind::Bitmap:
        look = std::make_unique<DisplayObject>(*stage_, nullptr, *symbol, nullptr);
        break;
    case SymbolKind::Button:
    case SymbolKind::Slider:
        return nullptr;  // not a look
    }
    look->partOfLook_ = true;
    return look;
}

void Button::setState(ButtonState state) {
    if (state == state_) return;
    state_ = state;
    const ButtonDef& def = symbol().button();
    // An Over or Down state without a symbol of its own keeps the up look.
    const std::string* name = &def.up;
    if (state == ButtonState::Over && !def.over.empty()) name = &def.over;
    if (state == ButtonState::Down && !def.down.empty()) name = &def.down;
    look_ = makeLook(*name);
    stage_->markDirty();
}

Rect Button::localBounds() const { return hitLook_ ? hitLook_->localBounds() : Rect{}; }

}  // namespace rt
