/*
 * Folds the focused field's id and then the leaf digests into one 64-bit value.
 */
#include "runtime/host/scene_digest.h"

#include "runtime/host/scene_changes.h"
#include "runtime/stage.h"
#include "runtime/text_field.h"

namespace rt::host {

std::uint64_t sceneDigest(Stage& stage) {
    std::uint64_t value = 0x9E3779B97F4A7C15ull;
    auto mix = [&](std::uint64_t v) {
        // Each step mixes in the running value, so the leaves' order matters too.
        value ^= v + 0x9E3779B97F4A7C15ull + (value << 6) + (value >> 2);
        value *= 0xFF51AFD7ED558CCDull;
    };
    const TextField* focused = stage.focusedField();
    mix(focused ? focused->id() : 0);
    for (const SceneLeaf& leaf : sceneLeaves(stage)) mix(leaf.digest);
    return value;
}

}  // namespace rt::host
