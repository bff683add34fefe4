#include "runtime/device/scene_digest.h"

#include <cstring>
#include <string_view>

#include "runtime/button.h"
#include "runtime/clip.h"
#include "runtime/slider.h"
#include "runtime/stage.h"
#include "runtime/text_field.h"

namespace rt::device {

namespace {

// FNV-1a over the bytes of each value, 64 bits.
struct Digest {
    std::uint64_t value = 1469598103934665603ull;
    void bytes(const void* data, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i) {
            value ^= p[i];
            value *= 1099511628211ull;
        }
    }
    template <class T>
    void add(const T& v) {
        bytes(&v, sizeof v);
    }
    void add(std::string_view s) {
        add(s.size());
        bytes(s.data(), s.size());
    }
};

void addObject(Digest& d, const DisplayObject& object, const TextField* focused) {
    if (!object.visible()) return;
    Transform2D t = object.transform();
    d.add(object.id());
    d.add(t.x);
    d.add(t.y);
    d.add(t.scaleX);
    d.add(t.scaleY);
    d.add(t.rotation);
    d.add(t.alpha);
    for (double n : object.colorTransform().numbers()) d.add(n);
    switch (object.kind()) {
    case SymbolKind::Clip:
        d.add(object.asClip()->children().size());
        for (const auto& child : object.asClip()->children()) addObject(d, *child, focused);
        break;
    case SymbolKind::Button:
        if (const DisplayObject* look = const_cast<DisplayObject&>(object).asButton()->look()) addObject(d, *look, focused);
        break;
    case SymbolKind::Text: {
        const TextField* field = const_cast<DisplayObject&>(object).asTextField();
        d.add(std::string_view(field->text()));
        if (field == focused) {
            d.add(field->caret);
            d.add(field->selectionStart);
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
    d.add(std::uint8_t{0xEE});  // end of the object: keeps siblings and children apart
}

}  // namespace

std::uint64_t sceneDigest(Stage& stage) {
    Digest d;
    const TextField* focused = stage.focusedField();
    d.add(focused ? focused->id() : 0);
    addObject(d, stage.root(), focused);
    return d.value;
}

}  // namespace rt::device
