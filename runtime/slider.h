#pragma once
// A ready-made horizontal slider with a numeric value and a thumb-drag event.
//
// Its look, in its own coordinates: a track along the middle of a box
// kTrackBoxHeight high, from x = 0 (the minimum) to x = width (the maximum),
// and a round thumb of kThumbRadius centred on the track at the value. The
// thumb overhangs the track's ends at the extreme values, so the box that
// takes the pointer reaches a thumb's radius past both ends: the whole drawn
// thumb can be grabbed at every value.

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

    static constexpr double kTrackBoxHeight = 20;
    static constexpr double kThumbRadius = 8;
    // Where the value puts the thumb's centre along the track (0 to width).
    double thumbX() const;
    // The value whose thumb centre stands at `x` along the track, held
    // within the track.
    double valueAt(double x) const;
    // Whether a point in the slider's own coordinates lies on the thumb (its
    // square box, which holds the round thumb as drawn).
    bool onThumb(double x, double y) const;
    // The track's box: the thumb centre's range and the track's height.
    Rect trackBox() const { return Rect{0, 0, def().width, kTrackBoxHeight}; }
    // The track and the thumb at any value.
    Rect localBounds() const override;

private:
    double value_;
};

}  // namespace rt
