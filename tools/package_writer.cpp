/*
 * Collects a package in memory as JSON symbols, root placements by layer and asset bytes, and
 * touches the output folder only at the end. Builders turn runtime definitions into JSON and pass
 * through one name check before they enter the symbol table. Clips are filled in afterwards
 * through handles that point straight into that table. A mistake is noted as a fault and the calls
 * carry on, so one run can report several. The final step stops if any fault was noted; otherwise
 * it merges the root layers into the root clip, builds the manifest and replaces the files that
 * differ.
 */
#include "tools/package_writer.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>

namespace build {
namespace fs = std::filesystem;

namespace {

// Whole numbers are written without a fraction ("40", not "40.0").
Json number(double value) {
    // The limit lies just under 2^53, about 9.007e15, so each whole double that passes converts to
    // an integer exactly. 40.0 becomes 40 and 2.5 stays a double; infinities and NaN must not
    // reach the cast, which would be undefined for them.
    if (std::isfinite(value) && value == std::floor(value) && std::abs(value) < 9e15)
        return static_cast<std::int64_t>(value);
    return value;
}

Json box(const rt::Rect& rect) {
    return Json::array({number(rect.x), number(rect.y), number(rect.width), number(rect.height)});
}

// Writes just the fields that differ from the base, so a reader has to start from the same base to
// get the transform back. Placements use the default transform as base, tweens the placement's own
// start.
void transformFields(Json& out, const rt::Transform2D& t, const rt::Transform2D& base) {
    if (t.x != base.x) out["x"] = number(t.x);
    if (t.y != base.y) out["y"] = number(t.y);
    if (t.scaleX != base.scaleX) out["scaleX"] = number(t.scaleX);
    if (t.scaleY != base.scaleY) out["scaleY"] = number(t.scaleY);
    if (t.rotation != base.rotation) out["rotation"] = number(t.rotation);
    if (t.alpha != base.alpha) out["alpha"] = number(t.alpha);
}

// Dumping the name as a JSON string adds the quotes and escapes control characters, which keeps a
// fault on one line. Invalid UTF-8 is replaced, since the default handler would throw while a
// fault is being reported.
std::string quoteName(const std::string& text) { return Json(text).dump(-1, ' ', false, Json::error_handler_t::replace); }

std::string readWhole(const fs::path& path, bool& ok) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ok = false;
        return {};
    }
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ok = !in.bad();
    return bytes;
}

// Writes BYTES to PATH unless it already holds them. The new content goes to
// a temporary file first, so a failed write never leaves half a file.
rt::Result<bool> writeIfChanged(const fs::path& path, const std::string& bytes) {
    // Comparing sizes first avoids reading a file that cannot match. The error code overloads
    // report a missing file as a plain mismatch instead of throwing.
    std::error_code ec;
    if (fs::is_regular_file(path, ec) && fs::file_size(path, ec) == bytes.size()) {
        bool ok = true;
        // False here means that nothing needed writing, not that something failed; failures come
        // back as an Error.
        if (readWhole(path, ok) == bytes && ok) return false;
    }
    fs::create_directories(path.parent_path(), ec);
    if (ec) return rt::Error{path.parent_path().string() + ": cannot create the folder: " + ec.message()};
    // The temporary file sits beside its target, so the rename stays within one folder and can
    // replace the old file in one step.
    fs::path temporary = path;
    temporary += ".partial";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the buffer, so an error such as a full disk shows in the stream state
        // tested next. The file must also be closed before it is renamed.
        out.close();
        if (!out) {
            fs::remove(temporary, ec);
            return rt::Error{temporary.string() + ": cannot be written"};
        }
    }
    fs::rename(temporary, path, ec);
    if (ec) {
        fs::remove(temporary, ec);
        return rt::Error{path.string() + ": cannot be written: " + ec.message()};
    }
    return true;
}

}  // namespace

// The longest result, "#rrggbbaa", has 9 characters and fills the 10-byte buffer with its
// terminator. For example 0x336699 gives "#336699" when opaque and "#33669980" at alpha 128.
std::string colorText(const rt::Rgba& color) {
    char text[10];
    if (color.a == 255)
        std::snprintf(text, sizeof text, "#%02x%02x%02x", color.r, color.g, color.b);
    else
        std::snprintf(text, sizeof text, "#%02x%02x%02x%02x", color.r, color.g, color.b, color.a);
    return text;
}

Json placementJson(const rt::Placement& child) {
    Json out = Json::object();
    if (!child.instanceName.empty()) out["name"] = child.instanceName;
    out["symbol"] = child.symbol;
    out["from"] = child.firstFrame;
    if (child.lastFrame != 0) out["to"] = child.lastFrame;
    transformFields(out, child.transform, rt::Transform2D{});
    if (child.tweenTo) {
        Json tween = Json::object();
        // Tween fields are relative to the start transform, not to the defaults. A child that
        // starts at x 30, y 50 and ends at x 40, y 50 gets a tween holding just x 40. A tween
        // equal to its start is still written, as an empty object.
        transformFields(tween, *child.tweenTo, child.transform);
        out["tween"] = std::move(tween);
    }
    if (child.createdStopped) out["stopped"] = true;
    if (!child.visible) out["visible"] = false;
    // A colour transform is written whole, with every number in the order numbers() gives them, or
    // left out when it changes nothing.
    if (!child.color.isIdentity()) {
        Json numbers = Json::array();
        for (double n : child.color.numbers()) numbers.push_back(number(n));
        out["color"] = std::move(numbers);
    }
    return out;
}

// --- ClipRef -----------------------------------------------------------------

ClipRef& ClipRef::frames(int count) {
    (*json_)["frames"] = count;
    return *this;
}

// Gives 0 when the field is absent or not an integer, which can happen because json() lets a
// caller edit the definition freely.
int ClipRef::frameCount() const {
    auto it = json_->find("frames");
    return it != json_->end() && it->is_number_integer() ? it->get<int>() : 0;
}

// The first label wins: a repeated name or an occupied frame is noted as a fault and leaves the
// labels as they were. The handle is returned either way, so a chain of calls goes on.
ClipRef& ClipRef::label(std::string_view labelName, int frame) {
    const std::string name(labelName);
    Json& labels = (*json_)["labels"];
    if (labels.is_null()) labels = Json::object();
    if (labels.contains(name)) {
        writer_->fault("symbol " + quoteName(name_) + ": label " + quoteName(name) + " set twice");
        return *this;
    }
    // Labels are keyed by name, so finding one that already holds this frame takes a walk through
    // them all.
    for (auto it = labels.begin(); it != labels.end(); ++it) {
        if (it->get<int>() == frame) {
            writer_->fault("symbol " + quoteName(name_) + ": labels " + quoteName(it.key()) + " and " + quoteName(name) +
                           " both on frame " + std::to_string(frame));
            return *this;
        }
    }
    labels[name] = frame;
    return *this;
}

ClipRef& ClipRef::action(int frame, std::string_view actionName, const std::map<std::string, std::string>& args) {
    const std::string name(actionName);
    Json& actions = (*json_)["actions"];
    if (actions.is_null()) actions = Json::object();
    // JSON object keys are strings, so the frame number is stored as text. The manifest therefore
    // sorts actions as text, with "10" ahead of "2".
    std::string key = std::to_string(frame);
    if (actions.contains(key)) {
        writer_->fault("symbol " + quoteName(name_) + ": two actions on frame " + key + " (" +
                       quoteName(actions[key].is_string() ? actions[key].get<std::string>()
                                                       : actions[key]["name"].get<std::string>()) +
                       " and " + quoteName(name) + ")");
        return *this;
    }
    if (args.empty()) {
        actions[key] = name;
    } else {
        Json a = Json::object();
        a["name"] = name;
        a["args"] = args;
        actions[key] = std::move(a);
    }
    return *this;
}

ClipRef& ClipRef::sound(const std::string& packagePath, int startFrame, int frames) {
    // Unlike a repeated label or action, a second sound replaces the first, but the fault noted
    // here already makes write() fail.
    if (json_->contains("sound")) writer_->fault("symbol " + quoteName(name_) + ": a second sound " + quoteName(packagePath));
    Json s = Json::object();
    s["file"] = packagePath;
    s["start"] = startFrame;
    if (frames != 0) s["frames"] = frames;
    (*json_)["sound"] = std::move(s);
    return *this;
}

ClipRef& ClipRef::place(const rt::Placement& child) { return place(placementJson(child)); }

ClipRef& ClipRef::place(Json child) {
    // Indexing a missing key inserts null, which is turned into an array before the first child is
    // added.
    Json& children = (*json_)["children"];
    if (children.is_null()) children = Json::array();
    children.push_back(std::move(child));
    return *this;
}

// --- PackageWriter -------------------------------------------------------------

PackageWriter::PackageWriter(fs::path outputDir) : outputDir_(std::move(outputDir)) {}

void PackageWriter::setTitle(const std::string& title) { title_ = title; }

void PackageWriter::setStage(double width, double height, const rt::Rgba& background) {
    stageWidth_ = width;
    stageHeight_ = height;
    background_ = background;
}

void PackageWriter::setFrameRate(double framesPerSecond) { frameRate_ = framesPerSecond; }

// Only checks the name and notes a fault; it reserves nothing. The caller must store the
// definition itself once this returns true.
bool PackageWriter::claim(const std::string& name) {
    if (name.empty()) {
        fault("a symbol with an empty name");
        return false;
    }
    if (symbols_.count(name)) {
        fault("symbol " + quoteName(name) + " is defined twice");
        return false;
    }
    return true;
}

ClipRef PackageWriter::clip(std::string_view clipName, int frames) {
    const std::string name(clipName);
    Json definition = {{"kind", "clip"}, {"frames", frames}};
    if (!claim(name)) {
        // A refused name still yields a working handle, so the module can go on and show further
        // mistakes. Scratch clips never reach the manifest, and another refusal of the same name
        // resets the same scratch entry.
        Json& scratch = scratch_[name];
        scratch = std::move(definition);
        return ClipRef(this, name, &scratch);
    }
    // The handle keeps the address of this map element. Inserting into a std::map does not move
    // its elements, so handles survive later additions.
    Json& stored = symbols_[name] = std::move(definition);
    return ClipRef(this, name, &stored);
}

ClipRef PackageWriter::editClip(const std::string& name) {
    auto it = symbols_.find(name);
    // A symbol that exists but is of another kind, such as a shape, is refused just like a missing
    // one.
    if (it != symbols_.end() && it->second.value("kind", "") == "clip") return ClipRef(this, name, &it->second);
    fault("symbol " + quoteName(name) + " is not a clip written so far");
    Json& scratch = scratch_[name];
    scratch = {{"kind", "clip"}, {"frames", 1}};
    return ClipRef(this, name, &scratch);
}

// Shapes, texts, buttons, sliders and bitmaps all end here, which gives them the same name check
// as clips. A refused definition is dropped.
void PackageWriter::symbol(const std::string& name, Json definition) {
    if (claim(name)) symbols_[name] = std::move(definition);
}

void PackageWriter::shape(const std::string& name, const std::vector<rt::ShapeItem>& items) {
    Json list = Json::array();
    for (const rt::ShapeItem& item : items) {
        Json out = Json::object();
        switch (item.kind) {
        case rt::ShapeItem::Kind::Rect:
            out["rect"] = box(item.rect);
            if (item.cornerRadius != 0) out["radius"] = number(item.cornerRadius);
            break;
        case rt::ShapeItem::Kind::Ellipse:
            out["ellipse"] = box(item.rect);
            break;
        case rt::ShapeItem::Kind::Path:
            out["path"] = item.path;
            break;
        }
        if (item.fill) out["fill"] = colorText(*item.fill);
        // The stroke width is written only along with a stroke, and a width of 1 is left out as
        // the default.
        if (item.stroke) {
            out["stroke"] = colorText(*item.stroke);
            if (item.strokeWidth != 1) out["strokeWidth"] = number(item.strokeWidth);
        }
        list.push_back(std::move(out));
    }
    symbol(name, {{"kind", "shape"}, {"items", std::move(list)}});
}

void PackageWriter::text(const std::string& name, const rt::TextDef& text) {
    // A default-constructed definition supplies the values to compare with, so a changed default
    // in TextDef carries over here. Width and height are written even when they equal the
    // defaults.
    const rt::TextDef base;
    Json out = {{"kind", "text"}, {"text", text.text}};
    if (text.font != base.font) out["font"] = text.font;
    if (text.size != base.size) out["size"] = number(text.size);
    if (text.bold) out["bold"] = true;
    if (text.color != base.color) out["color"] = colorText(text.color);
    if (text.align == rt::TextAlign::Center) out["align"] = "center";
    if (text.align == rt::TextAlign::Right) out["align"] = "right";
    out["width"] = number(text.width);
    out["height"] = number(text.height);
    if (text.editable) out["editable"] = true;
    if (!text.multiline) out["multiline"] = false;
    if (text.background) out["background"] = colorText(*text.background);
    if (text.border) out["border"] = colorText(*text.border);
    symbol(name, std::move(out));
}

void PackageWriter::button(const std::string& name, const rt::ButtonDef& looks) {
    Json out = {{"kind", "button"}, {"up", looks.up}};
    // A look is also left out when it names the same symbol as the up look, since the result would
    // be the same.
    if (!looks.over.empty() && looks.over != looks.up) out["over"] = looks.over;
    if (!looks.down.empty() && looks.down != looks.up) out["down"] = looks.down;
    if (!looks.hit.empty() && looks.hit != looks.up) out["hit"] = looks.hit;
    symbol(name, std::move(out));
}

void PackageWriter::slider(const std::string& name, const rt::SliderDef& slider) {
    symbol(name, {{"kind", "slider"},
                  {"min", number(slider.minimum)},
                  {"max", number(slider.maximum)},
                  {"value", number(slider.value)},
                  {"width", number(slider.width)}});
}

void PackageWriter::bitmap(const std::string& name, const std::string& packagePath, double width, double height) {
    Json out = {{"kind", "bitmap"}, {"file", packagePath}};
    // Each dimension is decided on its own, so one may be given and the other left to the picture.
    if (width > 0) out["width"] = number(width);
    if (height > 0) out["height"] = number(height);
    symbol(name, std::move(out));
}

void PackageWriter::setRoot(const std::string& name) { root_ = name; }

// The first call creates a one-frame clip and later calls return that same clip. The lookup uses
// the current root name, so setRoot has to come first; renaming afterwards leaves the earlier clip
// behind as an ordinary symbol.
ClipRef PackageWriter::root() {
    auto it = symbols_.find(root_);
    if (it == symbols_.end()) return clip(root_, 1);
    return editClip(root_);
}

void PackageWriter::placeOnRoot(int layer, const rt::Placement& child) { placeOnRoot(layer, placementJson(child)); }

// The root clip need not exist yet. Children wait here under their layer number, so modules may
// run before the home module sets up the root.
void PackageWriter::placeOnRoot(int layer, Json child) { rootLayers_[layer].push_back(std::move(child)); }

bool PackageWriter::safeAssetPath(const std::string& packagePath) {
    fs::path path(packagePath);
    bool bad = packagePath.empty() || path.is_absolute() || packagePath[0] == '/' ||
               packagePath.find('\\') != std::string::npos || packagePath == "manifest.json";
    // Whole path components are compared, so "a..b/c.png" passes while "a/../c.png" is refused,
    // even though it would end up inside the folder.
    for (const fs::path& part : path) bad = bad || part == "..";
    if (bad) fault("asset path " + quoteName(packagePath) + " must be a relative path inside the package folder");
    return !bad;
}

void PackageWriter::addFile(const std::string& packagePath, const std::vector<std::uint8_t>& bytes) {
    addFile(packagePath, std::string(bytes.begin(), bytes.end()));
}

void PackageWriter::addFile(const std::string& packagePath, const std::string& bytes) {
    if (!safeAssetPath(packagePath)) return;
    // Several modules may add the same asset as long as the bytes agree. Different bytes are a
    // fault, and the later ones are kept.
    if (assets_.count(packagePath) && assets_[packagePath] != bytes)
        fault("asset " + quoteName(packagePath) + " added twice with different contents");
    assets_[packagePath] = bytes;
}

void PackageWriter::copyFile(const std::string& packagePath, const fs::path& source) {
    bool ok = true;
    // The source is read now, not at write(), so later changes to it do not affect the package.
    std::string bytes = readWhole(source, ok);
    if (!ok) {
        fault(source.string() + ": cannot be read (for asset " + quoteName(packagePath) + ")");
        return;
    }
    addFile(packagePath, bytes);
}

std::string PackageWriter::manifestText() const {
    // The layers are merged into a copy. Merging into the stored symbols would add the root's
    // children again on each call.
    Json symbols = symbols_;
    if (!rootLayers_.empty()) {
        auto it = symbols.find(root_);
        if (it != symbols.end()) {
            Json& children = (*it)["children"];
            if (children.is_null()) children = Json::array();
            // The map runs through the layers in ascending order, so children on layer 10 follow
            // those on layer 0 whichever module ran first.
            for (const auto& [layer, placed] : rootLayers_)
                for (const Json& child : placed) children.push_back(child);
        }
    }
    Json stage = {{"width", number(stageWidth_)}, {"height", number(stageHeight_)}};
    if (background_ != rt::Rgba{255, 255, 255, 255}) stage["background"] = colorText(background_);
    Json doc = {{"format", 1},           {"title", title_}, {"stage", std::move(stage)},
                {"frameRate", number(frameRate_)}, {"root", root_},    {"symbols", std::move(symbols)}};
    return doc.dump(1, ' ', false, Json::error_handler_t::replace) + "\n";
}

rt::Result<void> PackageWriter::write() {
    changed_.clear();
    // The missing-root fault goes into a copy, so a later write() can succeed once the root
    // exists. Faults noted by modules stay and make every later call fail too.
    rt::ErrorList faults = faults_;
    if (!symbols_.count(root_)) faults.add("no root clip " + quoteName(root_) + ": the home module sets it up");
    if (!faults.empty()) return faults.asError();
    // The list points at the stored bytes instead of copying them; neither the assets nor the
    // local manifest text may change until the loop is done.
    std::vector<std::pair<std::string, const std::string*>> files;
    for (const auto& [path, bytes] : assets_) files.emplace_back(path, &bytes);
    const std::string manifest = manifestText();
    // The manifest last: a package is whole once its manifest is in place.
    files.emplace_back("manifest.json", &manifest);
    for (const auto& [path, bytes] : files) {
        auto written = writeIfChanged(outputDir_ / path, *bytes);
        // The first failure ends the run. Files replaced before it stay in place and are listed in
        // changed_, while the manifest, being last, is still the previous one.
        if (!written) return written.error();
        if (written.value()) changed_.push_back(path);
    }
    return {};
}

}  // namespace build
