/*
 * Flattens the stage's tree into a list of leaves in walking order, each with a digest of its
 * appearance and a padded box, then compares two such lists to find the rectangle that differs.
 * sceneLeaves() carries matrix, colour and alpha down from the root, so a change to a parent shows
 * in the digests of the leaves below it. changedRegion() matches leaves by id and gathers the
 * boxes of those that came, went or changed. It keeps no state between calls: the caller holds the
 * earlier list.
 */
#include "runtime/host/scene_changes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string_view>
#include <unordered_map>

#include "runtime/button.h"
#include "runtime/clip.h"
#include "runtime/slider.h"
#include "runtime/stage.h"
#include "runtime/text_field.h"

namespace rt::host {

namespace {

// Antialiased edges, strokes and a text's ink may reach a little past an
// object's bounds; stage units.
constexpr double kMargin = 6;

struct Hash {
    std::uint64_t value = 0x9E3779B97F4A7C15ull;
    // Each word is mixed into the running value, so order counts: the same numbers fed in another
    // order give another digest.
    void word(std::uint64_t v) {
        value ^= v + 0x9E3779B97F4A7C15ull + (value << 6) + (value >> 2);
        value *= 0xFF51AFD7ED558CCDull;
    }
    // Takes the exact bits, so 0.0 and -0.0 differ; that costs at most a needless redraw.
    void add(double v) {
        std::uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        word(bits);
    }
};

Rect boxOf(const Rect& local, const Stage::Matrix& world) {
    Rect box = world.box(local);
    // The negated comparisons also catch NaN, and the sum is non-finite as soon as one term is.
    if (!(box.width >= 0) || !(box.height >= 0) || !std::isfinite(box.x + box.y + box.width + box.height)) return Rect{};
    return Rect{box.x - kMargin, box.y - kMargin, box.width + 2 * kMargin, box.height + 2 * kMargin};
}

struct Walk {
    std::vector<SceneLeaf>& leaves;
    const TextField* focused;

    void object(const DisplayObject& o, const Stage::Matrix& parent, const ColorTransform& inherited, double alpha) {
        if (!o.visible()) return;
        Transform2D t = o.transform();
        // Alpha multiplies down the tree, with each object's own capped at 1: 0.5 inside 0.5 gives
        // 0.25, while 3 inside 0.5 stays 0.5.
        double a = alpha * std::min(t.alpha, 1.0);
        if (!(a > 0)) return;
        Stage::Matrix world = Stage::Matrix::of(t).then(parent);
        ColorTransform color = o.colorTransform().then(inherited);
        switch (o.kind()) {
        case SymbolKind::Clip:
            for (const auto& child : o.asClip()->children()) object(*child, world, color, a);
            return;
        // Only the look the button shows now is walked; without one it adds no leaf.
        case SymbolKind::Button:
            if (const DisplayObject* look = const_cast<DisplayObject&>(o).asButton()->look())
                object(*look, world, color, a);
            return;
        default:
            leaf(o, world, color, a);
        }
    }

    void leaf(const DisplayObject& o, const Stage::Matrix& world, const ColorTransform& color, double alpha) {
        Hash h;
        h.word(o.id());
        // The symbol's address tells apart two symbols under one id, but makes digests comparable
        // only within one run of the program.
        h.word(reinterpret_cast<std::uintptr_t>(&o.symbol()));
        for (double n : {world.a, world.b, world.c, world.d, world.tx, world.ty, alpha}) h.add(n);
        if (!color.isIdentity())
            for (double n : color.numbers()) h.add(n);
        if (const TextField* field = const_cast<DisplayObject&>(o).asTextField()) {
            h.word(std::hash<std::string_view>{}(field->text()));
            h.add(field->scroll);
            // Caret and selection count only in the focused field, so moving the focus alters the
            // digests of both fields concerned.
            if (field == focused) {
                h.word(field->caret);
                h.word(field->selectionStart);
                h.word(1);
            }
        } else if (const Slider* slider = const_cast<DisplayObject&>(o).asSlider()) {
            h.add(slider->value());
        }
        leaves.push_back(SceneLeaf{o.id(), h.value, boxOf(o.localBounds(), world)});
    }
};

}  // namespace

std::vector<SceneLeaf> sceneLeaves(Stage& stage) {
    std::vector<SceneLeaf> leaves;
    Walk walk{leaves, stage.focusedField()};
    walk.object(stage.root(), Stage::Matrix{}, ColorTransform{}, 1);
    return leaves;
}

Rect changedRegion(const std::vector<SceneLeaf>& before, const std::vector<SceneLeaf>& after, const Rect& stage) {
    std::unordered_map<std::uint64_t, std::size_t> earlier;
    earlier.reserve(before.size());
    for (std::size_t i = 0; i < before.size(); ++i) earlier.emplace(before[i].id, i);
    Rect region;
    std::vector<bool> kept(before.size(), false);
    std::size_t lastKept = 0;
    bool first = true;
    for (const SceneLeaf& now : after) {
        auto found = earlier.find(now.id);
        if (found == earlier.end()) {
            // A new leaf skips the order check, since its own box covers whatever it overlaps.
            region = region.united(now.box);
            continue;
        }
        const SceneLeaf& was = before[found->second];
        kept[found->second] = true;
        // What stayed is drawn in the same order, or the overlaps may differ.
        if (!first && found->second < lastKept) return stage;
        // With A, B, C before and B, A, C now, B sets this to 1 and A, found at 0, forces the
        // whole stage; dropping B gives 0, 2 and passes.
        lastKept = found->second;
        first = false;
        if (was.digest != now.digest) region = region.united(was.box).united(now.box);
    }
    // A leaf that is gone leaves its old box to be repainted.
    for (std::size_t i = 0; i < before.size(); ++i)
        if (!kept[i]) region = region.united(before[i].box);
    return region;
}

}  // namespace rt::host
