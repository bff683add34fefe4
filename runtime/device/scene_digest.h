#pragma once
// A digest of everything a drawing of the stage would show: the visible
// objects in order with their transforms, colour, alpha, the buttons' looks,
// the texts with their caret and selection, the sliders' values.
//
// The stage says it changed whenever a clip moves a frame, even a clip that
// shows nothing new (a narration track plays through thousands of frames
// that all look alike). The main loop draws only when the digest differs
// from that of the frame last drawn.

#include <cstdint>

namespace rt {
class Stage;
}

namespace rt::device {

std::uint64_t sceneDigest(Stage& stage);

}  // namespace rt::device
