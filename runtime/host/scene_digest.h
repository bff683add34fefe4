#pragma once
// A digest of everything a drawing of the stage would show: what each drawn
// leaf shows, in drawing order (scene_changes.h), and which field has the
// focus. Two stages that would be drawn alike have the same digest.

#include <cstdint>

namespace rt {
class Stage;
}

namespace rt::host {

std::uint64_t sceneDigest(Stage& stage);

}  // namespace rt::host
