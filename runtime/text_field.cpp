/*
 * Starts a field with its symbol's text; a changed text pulls both editing offsets back inside it
 * before the stage is marked dirty.
 */
#include "runtime/text_field.h"

#include <algorithm>

#include "runtime/stage.h"

namespace rt {

TextField::TextField(Stage& stage, Clip* parent, const SymbolDef& symbol, const Placement* placement)
    : DisplayObject(stage, parent, symbol, placement), text_(symbol.text().text) {}

void TextField::setText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    // With the caret at 8, a new 5-byte text leaves it at 5.
    caret = std::min(caret, text_.size());
    selectionStart = std::min(selectionStart, text_.size());
    stage_->markDirty();
}

Rect TextField::localBounds() const { return Rect{0, 0, def().width, def().height}; }

}  // namespace rt
