#pragma once
// A button with its own up, over and down looks and a hit look that decides
// where it takes the pointer.

#include <memory>
#include <string>

#include "runtime/display_object.h"

namespace rt {

enum class ButtonState { Up, Over, Down };

class Button : public DisplayObject {
public:
    Button(Stage& stage, Clip* parent, const SymbolDef& symbol, const Placement* placement);
    ~Button() override;

    ButtonState state() const { return state_; }
    void setState(ButtonState state);
    // The look drawn now (an instance of the up, over or down symbol).
    const DisplayObject* look() const { return look_.get(); }
    Rect localBounds() const override;  // the hit look's bounds

private:
    std::unique_ptr<DisplayObject> makeLook(const std::string& symbolName) const;

    ButtonState state_ = ButtonState::Up;
    std::unique_ptr<DisplayObject> look_;
    std::unique_ptr<DisplayObject> hitLook_;
};

}  // namespace rt
