#pragma once
// What changed on the stage between two drawings, as a region to draw again.
//
// A scene is listed as what each drawn leaf (a shape, a bitmap, a text, a
// slider; a button by the leaves of its look) shows: a digest of its place
// on the stage, its colour and alpha and its content, and its box on the
// stage. Two lists compared leaf by leaf give the boxes that changed: a
// leaf that came, went, or shows something else. When the leaves that
// stayed changed their order (one now drawn over another), the whole stage
// is drawn again.

#include <cstdint>
#include <optional>
#include <vector>

#include "runtime/library.h"

namespace rt {
class Stage;
}

namespace rt::host {

struct SceneLeaf {
    std::uint64_t id = 0;      // the object's
    std::uint64_t digest = 0;  // what it shows, where
    Rect box;                  // stage coordinates, with a margin for edges
};

std::vector<SceneLeaf> sceneLeaves(Stage& stage);

// The stage region to draw again to go from `before` to `after`: empty when
// nothing changed; the whole stage when the order of what stayed changed.
Rect changedRegion(const std::vector<SceneLeaf>& before, const std::vector<SceneLeaf>& after, const Rect& stage);

}  // namespace rt::host
