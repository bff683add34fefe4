#pragma once
// Holding a slider's thumb with the pointer, the same on every platform: a
// press on the thumb takes hold of it where it was pressed and moves nothing
// until the pointer moves; a press elsewhere on the track brings the thumb
// there at once. Positions are in stage coordinates, and each call comes
// after the events before it have been handled.

#include <cstdint>

namespace rt {

class Slider;
class Stage;

class SliderDrag {
public:
    explicit SliderDrag(Stage& stage) : stage_(stage) {}

    // True when the press landed on a slider (it is then held).
    bool press(double stageX, double stageY);
    // Moves the held thumb; false when no slider is held.
    bool move(double stageX, double stageY);
    void release() { slider_ = 0; }

private:
    Slider* held() const;
    void dragTo(Slider& slider, double stageX, double stageY);

    Stage& stage_;
    std::uint64_t slider_ = 0;  // id of the slider whose thumb is held
    double grabOffset_ = 0;     // where on the thumb it is held, from its centre
};

}  // namespace rt
