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

    // Editing state (byte offsets in text()); edited through
    // runtime/text_editing.h.
    std::size_t caret = 0;
    std::size_t selectionStart = 0;
    // How far an editable single-line field's text is shifted left, in the
    // field's own units, to keep the caret in view; the drawing moves it
    // (scrollToShow) and a tap's caret placement reads it.
    double scroll = 0;

private:
    std::string text_;
};

}  // namespace rt
