#pragma once
// A display or editable text field. Its text starts as the symbol's text and
// is the learner's (editable) or the system's (display) from then on.

#include <string>

#include "runtime/display_object.h"

namespace rt {

class TextField : public DisplayObject {
public:
    TextField(Stage& stage, Clip* parent, const SymbolDef& symbol, const Placement* placement);

    const std::string& text() const { return text_; }
    void setText(std::string text);
    bool editable() const { return symbol().text().editable; }
    const TextDef& def() const { return symbol().text(); }
    Rect localBounds() const override;

    // Editing state kept for the device's text input (byte offsets in text()).
    std::size_t caret = 0;
    std::size_t selectionStart = 0;

private:
    std::string text_;
};

}  // namespace rt
