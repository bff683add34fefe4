/*
 * Keeps a slider's value within its range and converts between that value and the thumb's position
 * along the track.
 */
#include "runtime/slider.h"

#include <algorithm>
#include <cmath>

#include "runtime/stage.h"

namespace rt {

namespace {

// The limits may come in either order, so they are sorted first; std::clamp needs low <= high. NaN
// becomes the lower limit.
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

// The event fires even when the clamped value is unchanged.
void Slider::dragTo(double value) {
    setValue(value);
    fire(EventType::ThumbDrag);
}

// Dividing by the signed span lets a reversed range work: from 100 to 0 and width 200, value 75
// gives 0.25 and x = 50.
double Slider::thumbX() const {
    const SliderDef& d = def();
    double span = d.maximum - d.minimum;
    double fraction = span != 0 ? std::clamp((value_ - d.minimum) / span, 0.0, 1.0) : 0;
    return fraction * d.width;
}

// Without a usable width or position the current value stands.
double Slider::valueAt(double x) const {
    const SliderDef& d = def();
    if (!(d.width > 0) || !(x == x)) return value_;
    double fraction = std::clamp(x / d.width, 0.0, 1.0);
    return d.minimum + fraction * (d.maximum - d.minimum);
}

bool Slider::onThumb(double x, double y) const {
    return std::abs(x - thumbX()) <= kThumbRadius && std::abs(y - kTrackBoxHeight / 2) <= kThumbRadius;
}

Rect Slider::localBounds() const {
    double height = std::max(kTrackBoxHeight, 2 * kThumbRadius);
    return Rect{-kThumbRadius, (kTrackBoxHeight - height) / 2, def().width + 2 * kThumbRadius, height};
}

}  // namespace rt
