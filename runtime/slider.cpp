#include "runtime/slider.h"

#include <algorithm>

#include "runtime/stage.h"

namespace rt {

namespace {

double clampTo(const SliderDef& def, double value) {
    double low = std::min(def.minimum, def.maximum), high = std::max(def.minimum, def.maximum);
    if (!(value == value)) return low;  // NaN
    return std::clamp(value, low, high);
}

}  // namespace

Slider::Slider(Stage& stage, Clip* parent, const SymbolDef& symbol, const Placement* placement)
    : DisplayObject(stage, parent, symbol, placement), value_(clampTo(symbol.slider(), symbol.slider().value)) {}

void Slider::setValue(double value) {
    value = clampTo(def(), value);
    if (value == value_) return;
    value_ = value;
    stage_->markDirty();
}

void Slider::dragTo(double value) {
    setValue(value);
    fire(EventType::ThumbDrag);
}

Rect Slider::localBounds() const { return Rect{0, 0, def().width, kTrackBoxHeight}; }

}  // namespace rt
