// The symbols: each one's kind, and the kinds that fit in a few fields
// (bitmaps, texts, buttons, sliders). Clips and shapes have files of their
// own.

#include <algorithm>

#include "content/asset_probe.h"
#include "content/manifest_loader.h"
#include "content/manifest_text.h"
#include "content/package_limits.h"

namespace content {

// Turns a kind into the word messages use. The switch has no default, so a compiler that checks
// enum switches can point at a kind added without a name; a value that matches no case falls
// through to "symbol".
const char* kindName(rt::SymbolKind kind) {
    switch (kind) {
    case rt::SymbolKind::Clip: return "clip";
    case rt::SymbolKind::Button: return "button";
    case rt::SymbolKind::Shape: return "shape";
    case rt::SymbolKind::Bitmap: return "bitmap";
    case rt::SymbolKind::Text: return "text";
    case rt::SymbolKind::Slider: return "slider";
    }
    return "symbol";
}

// Keys come in sorted order, since nlohmann::json keeps its objects in a std::map, not in the
// order the manifest lists them. A button may be read before the symbols it shows, so readButton
// only records names and leaves looking them up until all symbols are in.
void ManifestLoader::readSymbols(const json& symbols) {
    if (!symbols.is_object()) {
        typeFault("", "symbols", "an object", symbols);
        return;
    }
    for (auto it = symbols.begin(); it != symbols.end(); ++it) readSymbol(it.key(), it.value());
}

void ManifestLoader::readSymbol(const std::string& name, const json& value) {
    std::string where = "symbol " + quote(name) + ": ";
    // Noted without returning: the symbol is still read, so faults in its fields show up in the
    // same load.
    if (name.empty()) fault("", "a symbol with an empty name");
    if (!value.is_object()) {
        fault(where, "must be an object, not " + typeName(value));
        // The name is kept wherever no definition can be built, so that a child or look naming
        // this symbol isn't reported as unknown on top of the fault noted here.
        unreadable_.insert(name);
        return;
    }
    std::string kind;
    if (!requiredString(value, "kind", kind, where)) {
        unreadable_.insert(name);
        return;
    }
    // Kind and body must be set as a pair: code such as the tree measure tests the kind and then
    // calls clip() or button() on the strength of it.
    rt::SymbolDef def;
    def.name = name;
    if (kind == "clip") {
        def.kind = rt::SymbolKind::Clip;
        def.body = readClip(value, where);
    } else if (kind == "shape") {
        def.kind = rt::SymbolKind::Shape;
        def.body = readShape(value, where);
    } else if (kind == "bitmap") {
        def.kind = rt::SymbolKind::Bitmap;
        def.body = readBitmap(value, where);
    } else if (kind == "text") {
        def.kind = rt::SymbolKind::Text;
        def.body = readText(value, where);
    } else if (kind == "button") {
        def.kind = rt::SymbolKind::Button;
        def.body = readButton(value, where);
    } else if (kind == "slider") {
        def.kind = rt::SymbolKind::Slider;
        def.body = readSlider(value, where);
    } else {
        fault(where, "unknown kind " + quote(kind) + " (clip, shape, bitmap, text, button or slider)");
        unreadable_.insert(name);
        return;
    }
    // Stored even when the reader noted faults in its fields, so references to the symbol still
    // resolve and the checks across symbols can go on.
    lib_.symbols.emplace(name, std::move(def));
}

rt::BitmapDef ManifestLoader::readBitmap(const json& value, const std::string& where) {
    onlyFields(value, {"kind", "file", "width", "height"}, where);
    rt::BitmapDef bitmap;
    // -1 stands for "not given", and an absent field leaves it in place. That is why the range
    // checks below start at -1: from 0, each omitted size would be a fault.
    bitmap.width = bitmap.height = -1;
    positive(value, "width", bitmap.width, where);
    positive(value, "height", bitmap.height, where);
    within(bitmap.width, -1, limits::kCoordinate, "width", where);
    within(bitmap.height, -1, limits::kCoordinate, "height", where);
    std::optional<std::string> file = asset(value, where);
    if (file) {
        bitmap.file = *file;
        // Quotes the path as the manifest writes it, not the one asset() returned. Looking up
        // "file" on a const object needs the key to exist, which holds here because asset() has
        // just given a path for it.
        const std::string inFile = where + "file " + quote(value["file"].get<std::string>()) + ": ";
        auto picture = probePng(*file);
        if (!picture) {
            fault(inFile, picture.error().message);
        } else if (pictureWithinLimits(picture.value(), *file, inFile)) {
            // Each side falls back on its own, with no scaling to match: a 200x100 picture given
            // only "width": 50 becomes 50x100.
            if (bitmap.width < 0) bitmap.width = picture.value().width;
            if (bitmap.height < 0) bitmap.height = picture.value().height;
            AssetCheck check;
            check.kind = AssetCheck::Kind::Picture;
            check.file = *file;
            check.where = file_ + ": " + inFile;
            check.picture = picture.value();
            // Listed for decoding only once the header has passed the limits.
            noteAsset(std::move(check));
        }
    }
    // A size still at -1 here had neither a usable field nor a usable picture; it becomes 0 so the
    // marker never leaves this method.
    bitmap.width = std::max(bitmap.width, 0.0);
    bitmap.height = std::max(bitmap.height, 0.0);
    return bitmap;
}

// The picture's size from its header, before anything decodes it.
bool ManifestLoader::pictureWithinLimits(const PictureInfo& picture, const std::string& file,
                                         const std::string& inFile) {
    // Multiplied as long long: 100000x100000 is 10,000,000,000 pixels, more than a 32-bit int
    // holds.
    const long long width = picture.width, height = picture.height, pixels = width * height;
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    if (picture.fileBytes > static_cast<unsigned long long>(limits::kPictureFileBytes)) {
        fault(inFile, "a picture file of " + std::to_string(picture.fileBytes) + " bytes, beyond the limit of " +
                          std::to_string(limits::kPictureFileBytes) + " bytes");
        return false;
    }
    if (width > limits::kPictureSide || height > limits::kPictureSide) {
        fault(inFile, "a picture of " + size + " pixels, beyond the limit of " +
                          std::to_string(limits::kPictureSide) + " pixels a side");
        return false;
    }
    if (pixels > limits::kPicturePixels) {
        fault(inFile, "a picture of " + size + " (" + std::to_string(pixels) + " pixels), beyond the limit of " +
                          std::to_string(limits::kPicturePixels) + " pixels");
        return false;
    }
    // Keyed by file, so a second bitmap showing the same picture changes nothing: the first one's
    // message prefix stays, and checkPictureTotal adds the pixels once.
    pictures_.try_emplace(file, Picture{pixels, inFile});
    return true;
}

rt::TextDef ManifestLoader::readText(const json& value, const std::string& where) {
    onlyFields(value, {"kind", "text", "font", "size", "bold", "color", "align", "width", "height", "editable",
                       "multiline", "background", "border"},
               where);
    rt::TextDef text;
    if (string(value, "text", text.text, where)) {
        // Characters, not bytes: UTF-8 continuation bytes are not counted.
        std::size_t characters = 0;
        // The top two bits of a continuation byte are 10. "é" is C3 A9: C3 & C0 gives C0 and
        // counts, A9 & C0 gives 80 and doesn't, so one character.
        for (unsigned char byte : text.text) characters += (byte & 0xC0) != 0x80;
        if (characters > limits::kTextCharacters) {
            fault(where, "field \"text\" holds " + std::to_string(characters) + " characters, beyond the limit of " +
                             std::to_string(limits::kTextCharacters));
            // Emptied rather than cut short; the other fields are still read.
            text.text.clear();
        }
    }
    // An absent font keeps the default without a fault; only one given as "" is reported.
    if (string(value, "font", text.font, where) && text.font.empty()) fault(where, "field \"font\" is empty");
    positive(value, "size", text.size, where);
    within(text.size, 0, limits::kTextSize, "size", where);
    boolean(value, "bold", text.bold, where);
    color(value, "color", text.color, where);
    std::string align;
    if (string(value, "align", align, where)) {
        if (align == "left") text.align = rt::TextAlign::Left;
        else if (align == "center") text.align = rt::TextAlign::Center;
        else if (align == "right") text.align = rt::TextAlign::Right;
        else fault(where, "field \"align\" is " + quote(align) + ", not \"left\", \"center\" or \"right\"");
    }
    positive(value, "width", text.width, where);
    positive(value, "height", text.height, where);
    within(text.width, 0, limits::kCoordinate, "width", where);
    within(text.height, 0, limits::kCoordinate, "height", where);
    boolean(value, "editable", text.editable, where);
    boolean(value, "multiline", text.multiline, where);
    color(value, "background", text.background, where);
    color(value, "border", text.border, where);
    return text;
}

rt::ButtonDef ManifestLoader::readButton(const json& value, const std::string& where) {
    onlyFields(value, {"kind", "up", "over", "down", "hit"}, where);
    rt::ButtonDef button;
    requiredString(value, "up", button.up, where);
    // The other looks start as "up", so this must follow reading it and precede reading them. With
    // "up": "a" and "down": "b", over and hit stay "a".
    button.over = button.down = button.hit = button.up;
    for (auto [key, out] : {std::pair{"over", &button.over}, std::pair{"down", &button.down},
                            std::pair{"hit", &button.hit}}) {
        if (string(value, key, *out, where) && out->empty()) fault(where, std::string("field \"") + key + "\" is empty");
    }
    for (auto [key, look] : {std::pair{"up", &button.up}, std::pair{"over", &button.over},
                             std::pair{"down", &button.down}, std::pair{"hit", &button.hit}}) {
        // Looks filled in from "up" are recorded too, so a button with only "up" leaves four
        // references to one symbol. Empty names are skipped, having been reported already.
        if (!look->empty()) references_.push_back({where + "look \"" + key + "\": ", *look, Reference::Kind::Look});
    }
    return button;
}

rt::SliderDef ManifestLoader::readSlider(const json& value, const std::string& where) {
    onlyFields(value, {"kind", "min", "max", "value", "width"}, where);
    rt::SliderDef slider;
    number(value, "min", slider.minimum, where);
    number(value, "max", slider.maximum, where);
    // Set between reading "max" and "value", so a slider without "value" starts at its own
    // maximum: with 0..10 it starts at 10.
    slider.value = slider.maximum;
    number(value, "value", slider.value, where);
    positive(value, "width", slider.width, where);
    within(slider.width, 0, limits::kCoordinate, "width", where);
    // Equal ends are refused as well. The value is checked only when the ends are in order,
    // because std::clamp is undefined when its low end lies above its high end. With 0..10, a
    // value of 15 is reported and then held at 10.
    if (slider.minimum >= slider.maximum) {
        fault(where, "\"min\" " + numberText(slider.minimum) + " must be below \"max\" " + numberText(slider.maximum));
    } else if (slider.value < slider.minimum || slider.value > slider.maximum) {
        fault(where, "\"value\" " + numberText(slider.value) + " lies outside " + numberText(slider.minimum) + ".." +
                         numberText(slider.maximum));
        slider.value = std::clamp(slider.value, slider.minimum, slider.maximum);
    }
    return slider;
}

}  // namespace content
