#pragma once
// A ready-made horizontal slider with a numeric value and a thumb-drag event.

#include "runtime/display_object.h"

namespace rt {

class Slider : public DisplayObject {
public:
    Slider(Stage& stage, Clip* parent, const SymbolDef& symbol, const Placement* placement);

    double value() const { return value_; }
    // Moves the thumb without any event (a programmatic change). Values are
    // kept within minimum..maximum.
    void setValue(double value);
    // The learner drags the thumb to `value`: the value changes, then one
    // ThumbDrag event fires.
    void dragTo(double value);
    const SliderDef& def() const { return symbol().slider(); }
    // The box that takes the pointer: the track runs along its middle, from
    // x = 0 to x = width.
    static constexpr double kTrackBoxHeight = 20;
    Rect localBounds() const override;

private:
    double value_;
};

}  // namespace rt
