#pragma once
// The speaker portraits shown by persons: simple head-and-shoulders figures
// drawn as vector shapes, varied by what the speaker's look says (hair, skin,
// clothes, glasses, beard). Kept apart so that finer drawings can replace it.

#include <vector>

#include "runtime/library.h"
#include "tools/course_source.h"

namespace build {

// Items of a portrait filling a box of width x height with its top-left
// corner at the origin. `woman` decides the default hair length.
std::vector<rt::ShapeItem> drawPortrait(const Speaker& speaker, bool woman, double width, double height);

}  // namespace build
