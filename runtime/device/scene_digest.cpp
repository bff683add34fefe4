#include "runtime/device/scene_digest.h"

#include <cstring>
#include <functional>
#include <string_view>

#include "runtime/button.h"
#include "runtime/clip.h"
#include "runtime/library.h"
#include "runtime/slider.h"
#include "runtime/stage.h"
#include "runtime/text_field.h"

namespace rt::device {

namespace {

// Mixes whole 64-bit words (the values are doubles and ids): a byte-wise
// hash costs more than the walk itself on a stage of a few hundred objects.
struct Digest {
    std::uint64_t value = 0x9E3779B97F4A7C15ull;
    void word(std::uint64_t v) {
        value ^= v + 0x9E3779B97F4A7C15ull + (value << 6) + (value >> 2);
        value *= 0xFF51AFD7ED558CCDull;
    }
    void add(double v) {
        std::uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        word(bits);
    }
    void add(std::uint64_t v) { word(v); }
    void add(const void* p) { word(reinterpret_cast<std::uintptr_t>(p)); }
    void add(std::string_view s) {
        word(s.size());
        word(std::hash<std::string_view>{}(s));
    }
};

void addObject(Digest& d, const DisplayObject& object, const TextField* focused) {
    if (!object.visible()) return;
    d.add(object.id());
    // An instance's place is its placement's, which never changes, unless
    // it moves along a tween with its parent's frame.
    const Placement* placement = object.placement();
    if (placement && placement->tweenTo) {
        Transform2D t = object.transform();
        d.add(t.x);
        d.add(t.y);
        d.add(t.scaleX);
        d.add(t.scaleY);
        d.add(t.rotation);
        d.add(t.alpha);
    }
    const ColorTransform& color = object.colorTransform();
    if (!color.isIdentity())
        for (double n : color.numbers()) d.add(n);
    switch (object.kind()) {
    case SymbolKind::Clip:
        d.add(static_cast<std::uint64_t>(object.asClip()->children().size()));
        for (const auto& child : object.asClip()->children()) addObject(d, *child, focused);
        break;
    case SymbolKind::Button:
        if (const DisplayObject* look = const_cast<DisplayObject&>(object).asButton()->look()) addObject(d, *look, focused);
        break;
    case SymbolKind::Text: {
        const TextField* field = const_cast<DisplayObject&>(object).asTextField();
        d.add(std::string_view(field->text()));
        if (field == focused) {
            d.add(static_cast<std::uint64_t>(field->caret));
            d.add(static_cast<std::uint64_t>(field->selectionStart));
        }
        break;
    }
    case SymbolKind::Slider:
        d.add(const_cast<DisplayObject&>(object).asSlider()->value());
        break;
    case SymbolKind::Shape:
    case SymbolKind::Bitmap:
        d.add(&object.symbol());
        break;
    }
    d.add(std::uint64_t{0xEE});  // end of the object: keeps siblings and children apart
}

}  // namespace

std::uint64_t sceneDigest(Stage& stage) {
    Digest d;
    const TextField* focused = stage.focusedField();
    d.add(focused ? focused->id() : std::uint64_t{0});
    addObject(d, stage.root(), focused);
    return d.value;
}

}  // namespace rt::device
