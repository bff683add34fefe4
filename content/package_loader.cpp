#include "content/package_loader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <set>
#include <sstream>
#include <string_view>

#include <nlohmann/json.hpp>

#include "content/asset_probe.h"
#include "content/shape_path.h"

namespace content {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

// A name as a message shows it: quoted, with control characters escaped so
// that one fault stays on one line.
std::string quote(const std::string& text) {
    return json(text).dump(-1, ' ', false, json::error_handler_t::replace);
}

// A number as a message shows it: whole numbers without a fraction.
std::string numberText(double value) {
    if (value == std::floor(value) && std::abs(value) < 1e15) return std::to_string(static_cast<long long>(value));
    return json(value).dump();
}

std::string typeName(const json& value) {
    if (value.is_number()) return "a number";
    if (value.is_string()) return "a string";
    if (value.is_boolean()) return "true/false";
    if (value.is_array()) return "a list";
    if (value.is_object()) return "an object";
    return "null";
}

// Edit distance, for "did you mean" hints on mistyped field names.
std::size_t distance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            std::size_t above = row[j];
            bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                        std::tolower(static_cast<unsigned char>(b[j - 1]));
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

using Fields = std::initializer_list<std::string_view>;

std::optional<rt::Rgba> parseColor(const std::string& text) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return std::nullopt;
    std::uint8_t channels[4] = {0, 0, 0, 255};
    for (std::size_t i = 0; i * 2 + 1 < text.size(); ++i) {
        const char* begin = text.data() + 1 + i * 2;
        unsigned value = 0;
        auto [end, ec] = std::from_chars(begin, begin + 2, value, 16);
        if (ec != std::errc() || end != begin + 2) return std::nullopt;
        channels[i] = static_cast<std::uint8_t>(value);
    }
    return rt::Rgba{channels[0], channels[1], channels[2], channels[3]};
}

// Where a JSON syntax error stands: line and column (both from 1) of the
// byte the reader stopped at.
std::pair<std::size_t, std::size_t> lineAndColumn(const std::string& text, std::size_t byte) {
    std::size_t at = std::min(byte > 0 ? byte - 1 : 0, text.size());
    std::size_t line = 1, lineStart = 0;
    for (std::size_t i = 0; i < at; ++i) {
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    // Columns count characters: UTF-8 continuation bytes are not counted.
    std::size_t column = 1;
    for (std::size_t i = lineStart; i < at; ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++column;
    return {line, column};
}

// The part of nlohmann's message after its own position.
std::string syntaxReason(const std::string& what) {
    std::size_t column = what.find("column ");
    std::size_t colon = column == std::string::npos ? what.find(": ") : what.find(": ", column);
    std::string reason = colon == std::string::npos ? what : what.substr(colon + 2);
    std::replace(reason.begin(), reason.end(), '\n', ' ');
    return reason;
}

// Builds the document from nlohmann's parse events, noting keys given twice
// in one object (JSON readers otherwise keep the last silently) and where a
// syntax error stands. No exception leaves it.
class DocumentBuilder {
public:
    using number_integer_t = json::number_integer_t;
    using number_unsigned_t = json::number_unsigned_t;
    using number_float_t = json::number_float_t;
    using string_t = json::string_t;
    using binary_t = json::binary_t;

    bool null() { return put(nullptr); }
    bool boolean(bool value) { return put(value); }
    bool number_integer(number_integer_t value) { return put(value); }
    bool number_unsigned(number_unsigned_t value) { return put(value); }
    bool number_float(number_float_t value, const string_t&) { return put(value); }
    bool string(string_t& value) { return put(std::move(value)); }
    bool binary(binary_t&) { return put(nullptr); }  // JSON text holds none

    bool start_object(std::size_t) { return open(json::object()); }
    bool start_array(std::size_t) { return open(json::array()); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }

    bool key(string_t& name) {
        auto& object = stack_.back().value->get_ref<json::object_t&>();
        auto [slot, fresh] = object.try_emplace(name);
        if (!fresh) {
            std::string where = path();
            duplicates.push_back("duplicate key " + quote(name) + (where.empty() ? "" : " in " + where));
        }
        // Keeps the later value, as readers do, once the fault is noted.
        pendingKey_ = &slot->second;
        stack_.back().key = std::move(name);
        return true;
    }

    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& error) {
        errorByte = position;
        errorText = error.what();
        return false;
    }

    json document;
    std::vector<std::string> duplicates;
    std::size_t errorByte = 0;
    std::string errorText;

private:
    struct Open {
        json* value;
        std::string key;  // the last key read, for objects
    };

    json* slot() {
        if (stack_.empty()) return &document;
        json& top = *stack_.back().value;
        if (top.is_array()) {
            top.push_back(nullptr);
            return &top.back();
        }
        return pendingKey_;
    }
    template <class T>
    bool put(T&& value) {
        *slot() = std::forward<T>(value);
        return true;
    }
    bool open(json&& empty) {
        json* target = slot();
        *target = std::move(empty);
        stack_.push_back({target, {}});
        return true;
    }
    bool close() {
        stack_.pop_back();
        return true;
    }

    // Where an object stands, as "symbols.main.children[]".
    std::string path() const {
        std::string text;
        for (std::size_t i = 0; i + 1 < stack_.size(); ++i) {
            if (stack_[i].value->is_array()) {
                text += "[]";
            } else {
                if (!text.empty()) text += '.';
                text += stack_[i].key;
            }
        }
        return text;
    }

    std::vector<Open> stack_;
    json* pendingKey_ = nullptr;
};

class Loader {
public:
    Loader(std::string fileName, const std::string& dir) : file_(std::move(fileName)) {
        std::error_code ec;
        fs::path absolute = fs::absolute(dir, ec);
        realDir_ = fs::weakly_canonical(ec ? fs::path(dir) : absolute, ec);
        if (ec) realDir_ = absolute;
    }

    rt::Result<rt::Library> load(const std::string& text) {
        DocumentBuilder builder;
        if (!json::sax_parse(text, &builder)) {
            auto [line, column] = lineAndColumn(text, builder.errorByte);
            return rt::Error{file_ + ":" + std::to_string(line) + ":" + std::to_string(column) +
                             ": malformed JSON: " + syntaxReason(builder.errorText)};
        }
        const json& doc = builder.document;
        for (const std::string& message : builder.duplicates) fault("", message);

        lib_.packageDir = realDir_.string();
        if (!doc.is_object()) {
            fault("", "the manifest must be a JSON object, not " + typeName(doc));
            return finish();
        }
        readTop(doc);
        if (const json* symbols = field(doc, "symbols")) {
            if (!symbols->is_object()) {
                typeFault("", "symbols", "an object", *symbols);
            } else {
                for (auto it = symbols->begin(); it != symbols->end(); ++it) readSymbol(it.key(), it.value());
            }
        } else {
            fault("", "missing field \"symbols\"");
        }
        checkRoot();
        checkReferences();
        checkCycles();
        return finish();
    }

private:
    // --- faults and typed fields -------------------------------------------

    void fault(const std::string& where, const std::string& what) { faults_.add(file_ + ": " + where + what); }

    void typeFault(const std::string& where, std::string_view key, const char* wanted, const json& got) {
        fault(where, "field " + quote(std::string(key)) + " must be " + wanted + ", not " + typeName(got));
    }

    static const json* field(const json& object, std::string_view key) {
        auto it = object.find(key);
        return it == object.end() ? nullptr : &*it;
    }

    // Unknown fields are faults: a mistyped name would otherwise be a default
    // silently taken. Keys starting with "_" are the author's notes.
    void onlyFields(const json& object, Fields known, const std::string& where) {
        for (auto it = object.begin(); it != object.end(); ++it) {
            const std::string& key = it.key();
            if (!key.empty() && key[0] == '_') continue;
            if (std::find(known.begin(), known.end(), key) != known.end()) continue;
            std::string message = "unknown field " + quote(key);
            std::string_view best;
            std::size_t bestDistance = 3;
            for (std::string_view candidate : known) {
                std::size_t d = distance(key, candidate);
                if (d < bestDistance) {
                    bestDistance = d;
                    best = candidate;
                }
            }
            if (!best.empty()) message += " (did you mean " + quote(std::string(best)) + "?)";
            fault(where, message);
        }
    }

    bool number(const json& object, std::string_view key, double& out, const std::string& where) {
        const json* value = field(object, key);
        if (!value) return false;
        if (!value->is_number() || !std::isfinite(value->get<double>())) {
            typeFault(where, key, "a number", *value);
            return false;
        }
        out = value->get<double>();
        return true;
    }

    bool integer(const json& object, std::string_view key, int& out, const std::string& where) {
        const json* value = field(object, key);
        if (!value) return false;
        double number = value->is_number() ? value->get<double>() : 0.5;
        if (!value->is_number() || number != std::floor(number)) {
            typeFault(where, key, "a whole number", *value);
            return false;
        }
        if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) {
            fault(where, "field " + quote(std::string(key)) + " is out of range");
            return false;
        }
        out = static_cast<int>(number);
        return true;
    }

    bool boolean(const json& object, std::string_view key, bool& out, const std::string& where) {
        const json* value = field(object, key);
        if (!value) return false;
        if (!value->is_boolean()) {
            typeFault(where, key, "true or false", *value);
            return false;
        }
        out = value->get<bool>();
        return true;
    }

    bool string(const json& object, std::string_view key, std::string& out, const std::string& where) {
        const json* value = field(object, key);
        if (!value) return false;
        if (!value->is_string()) {
            typeFault(where, key, "a string", *value);
            return false;
        }
        out = value->get<std::string>();
        return true;
    }

    bool requiredString(const json& object, std::string_view key, std::string& out, const std::string& where) {
        if (!field(object, key)) {
            fault(where, "missing field " + quote(std::string(key)));
            return false;
        }
        if (!string(object, key, out, where)) return false;
        if (out.empty()) {
            fault(where, "field " + quote(std::string(key)) + " is empty");
            return false;
        }
        return true;
    }

    bool color(const json& object, std::string_view key, std::optional<rt::Rgba>& out, const std::string& where) {
        std::string text;
        if (!string(object, key, text, where)) return false;
        out = parseColor(text);
        if (!out) {
            fault(where, "field " + quote(std::string(key)) + ": colour " + quote(text) +
                             " is not #rrggbb or #rrggbbaa");
            return false;
        }
        return true;
    }

    void color(const json& object, std::string_view key, rt::Rgba& out, const std::string& where) {
        std::optional<rt::Rgba> value;
        if (color(object, key, value, where)) out = *value;
    }

    // A number that must be above zero, where present.
    void positive(const json& object, std::string_view key, double& out, const std::string& where) {
        double value = out;
        if (!number(object, key, value, where)) return;
        if (value <= 0) {
            fault(where, "field " + quote(std::string(key)) + " must be above 0, not " + numberText(value));
            return;
        }
        out = value;
    }

    // --- assets ------------------------------------------------------------

    // Resolves an asset path to its real absolute path, refusing anything
    // that would read outside the package folder.
    std::optional<std::string> asset(const json& object, const std::string& where) {
        std::string relative;
        if (!requiredString(object, "file", relative, where)) return std::nullopt;
        std::string at = where + "file " + quote(relative) + ": ";
        fs::path path(relative);
        if (relative[0] == '/' || path.is_absolute() || path.has_root_name()) {
            fault(at, "absolute paths are refused; give a path inside the package folder");
            return std::nullopt;
        }
        if (relative.find('\\') != std::string::npos) {
            fault(at, "use \"/\" between folder names");
            return std::nullopt;
        }
        for (const fs::path& part : path) {
            if (part == "..") {
                fault(at, "\"..\" is refused: asset paths stay inside the package folder");
                return std::nullopt;
            }
        }
        std::error_code ec;
        fs::path real = fs::canonical(realDir_ / path, ec);
        if (ec) {
            fault(at, "no such file in the package");
            return std::nullopt;
        }
        auto [dirEnd, realEnd] = std::mismatch(realDir_.begin(), realDir_.end(), real.begin(), real.end());
        if (dirEnd != realDir_.end()) {
            fault(at, "leads outside the package folder (through a link) and is refused");
            return std::nullopt;
        }
        if (!fs::is_regular_file(real, ec)) {
            fault(at, "not a file");
            return std::nullopt;
        }
        if (!std::ifstream(real, std::ios::binary)) {
            fault(at, "cannot be read");
            return std::nullopt;
        }
        return real.string();
    }

    // --- the manifest's top level -------------------------------------------

    void readTop(const json& doc) {
        onlyFields(doc, {"format", "title", "stage", "frameRate", "root", "symbols"}, "");
        int format = 0;
        if (!field(doc, "format")) {
            fault("", "missing field \"format\" (this player reads format " + std::to_string(kFormatVersion) + ")");
        } else if (integer(doc, "format", format, "") && format != kFormatVersion) {
            fault("", "format " + std::to_string(format) + " is not one this player reads (it reads format " +
                          std::to_string(kFormatVersion) + ")");
        }
        string(doc, "title", lib_.title, "");

        if (const json* stage = field(doc, "stage")) {
            if (!stage->is_object()) {
                typeFault("", "stage", "an object", *stage);
            } else {
                const std::string where = "stage: ";
                onlyFields(*stage, {"width", "height", "background"}, where);
                for (auto [key, out] : {std::pair{"width", &lib_.stageWidth}, std::pair{"height", &lib_.stageHeight}}) {
                    if (!field(*stage, key)) fault(where, std::string("missing field \"") + key + "\"");
                    positive(*stage, key, *out, where);
                }
                color(*stage, "background", lib_.background, where);
            }
        } else {
            fault("", "missing field \"stage\"");
        }

        if (!field(doc, "frameRate")) {
            fault("", "missing field \"frameRate\"");
        } else {
            double rate = lib_.frameRate;
            if (number(doc, "frameRate", rate, "")) {
                if (rate <= 0 || rate > 1000)
                    fault("", "field \"frameRate\" must be above 0 and at most 1000, not " + numberText(rate));
                else
                    lib_.frameRate = rate;
            }
        }
        requiredString(doc, "root", lib_.rootSymbol, "");
    }

    // --- symbols -------------------------------------------------------------

    void readSymbol(const std::string& name, const json& value) {
        std::string where = "symbol " + quote(name) + ": ";
        if (name.empty()) fault("", "a symbol with an empty name");
        if (!value.is_object()) {
            fault(where, "must be an object, not " + typeName(value));
            unreadable_.insert(name);
            return;
        }
        std::string kind;
        if (!requiredString(value, "kind", kind, where)) {
            unreadable_.insert(name);
            return;
        }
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
        lib_.symbols.emplace(name, std::move(def));
    }

    rt::ClipDef readClip(const json& value, const std::string& where) {
        onlyFields(value, {"kind", "frames", "labels", "actions", "sound", "children"}, where);
        rt::ClipDef clip;
        // Frame checks need the frame count; without a sound one they are skipped.
        bool framesKnown = false;
        if (!field(value, "frames")) {
            fault(where, "missing field \"frames\"");
        } else if (integer(value, "frames", clip.frameCount, where)) {
            if (clip.frameCount < 1) {
                fault(where, "field \"frames\" is " + std::to_string(clip.frameCount) + "; a clip has at least 1 frame");
            } else if (clip.frameCount > kMaxFrames) {
                fault(where, "field \"frames\" is " + std::to_string(clip.frameCount) + ", more than the " +
                                 std::to_string(kMaxFrames) + " a clip may have");
            } else {
                framesKnown = true;
            }
        }
        if (!framesKnown) clip.frameCount = 1;
        const int frames = clip.frameCount;
        auto outside = [&](int frame) { return framesKnown && (frame < 1 || frame > frames); };
        const std::string ofFrames = ", outside its " + std::to_string(frames) + (frames == 1 ? " frame" : " frames");

        if (const json* labels = field(value, "labels")) {
            if (!labels->is_object()) {
                typeFault(where, "labels", "an object", *labels);
            } else {
                std::map<int, std::string> onFrame;
                for (auto it = labels->begin(); it != labels->end(); ++it) {
                    const std::string& label = it.key();
                    int frame = 0;
                    if (!it->is_number() || it->get<double>() != std::floor(it->get<double>()) ||
                        std::abs(it->get<double>()) > kMaxFrames * 10.0) {
                        fault(where, "label " + quote(label) + " must be a frame number, not " + typeName(*it));
                        continue;
                    }
                    frame = static_cast<int>(it->get<double>());
                    if (label.empty()) {
                        fault(where, "a label with an empty name on frame " + std::to_string(frame));
                        continue;
                    }
                    if (outside(frame)) {
                        fault(where, "label " + quote(label) + " on frame " + std::to_string(frame) + ofFrames);
                        continue;
                    }
                    auto [other, fresh] = onFrame.emplace(frame, label);
                    if (!fresh) {
                        fault(where, "labels " + quote(other->second) + " and " + quote(label) + " are both on frame " +
                                         std::to_string(frame) + "; a frame holds at most one label");
                        continue;
                    }
                    clip.labels.emplace(label, frame);
                }
            }
        }

        if (const json* actions = field(value, "actions")) {
            if (!actions->is_object()) {
                typeFault(where, "actions", "an object", *actions);
            } else {
                for (auto it = actions->begin(); it != actions->end(); ++it) readAction(it.key(), *it, clip, outside, ofFrames, where);
            }
        }

        if (const json* sound = field(value, "sound")) {
            if (!sound->is_object()) {
                typeFault(where, "sound", "an object", *sound);
            } else {
                clip.sound = readSound(*sound, outside, ofFrames, where);
            }
        }

        if (const json* children = field(value, "children")) {
            if (!children->is_array()) {
                typeFault(where, "children", "a list", *children);
            } else {
                int index = 0;
                for (const json& child : *children) {
                    ++index;
                    if (auto placement = readPlacement(child, index, frames, framesKnown, where))
                        clip.children.push_back(std::move(*placement));
                }
            }
        }
        return clip;
    }

    template <class Outside>
    void readAction(const std::string& key, const json& value, rt::ClipDef& clip, Outside outside,
                    const std::string& ofFrames, const std::string& where) {
        int frame = 0;
        auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), frame);
        if (key.empty() || ec != std::errc() || end != key.data() + key.size() || key[0] == '-') {
            fault(where, "action key " + quote(key) + " is not a frame number");
            return;
        }
        const std::string at = where + "action on frame " + std::to_string(frame) + ": ";
        rt::FrameAction action;
        if (value.is_string()) {
            action.name = value.get<std::string>();
        } else if (value.is_object()) {
            onlyFields(value, {"name", "args"}, at);
            string(value, "name", action.name, at);
            if (const json* args = field(value, "args")) {
                if (!args->is_object()) {
                    typeFault(at, "args", "an object", *args);
                } else {
                    for (auto arg = args->begin(); arg != args->end(); ++arg) {
                        if (!arg->is_string()) {
                            fault(at, "argument " + quote(arg.key()) + " must be a string, not " + typeName(*arg));
                            continue;
                        }
                        action.args.emplace(arg.key(), arg->get<std::string>());
                    }
                }
            }
        } else {
            fault(at, "must be an action name or {\"name\", \"args\"}, not " + typeName(value));
            return;
        }
        if (action.name.empty()) {
            fault(at, "the action has no name");
            return;
        }
        if (outside(frame)) {
            fault(where, "action " + quote(action.name) + " on frame " + std::to_string(frame) + ofFrames);
            return;
        }
        if (!clip.actions.emplace(frame, std::move(action)).second)
            fault(where, "two actions on frame " + std::to_string(frame) + "; a frame holds at most one action");
    }

    template <class Outside>
    std::optional<rt::SoundDef> readSound(const json& value, Outside outside, const std::string& ofFrames,
                                          const std::string& where) {
        const std::string at = where + "sound: ";
        onlyFields(value, {"file", "start", "frames"}, at);
        rt::SoundDef sound;
        bool sound_ok = true;
        if (integer(value, "start", sound.startFrame, at) && outside(sound.startFrame)) {
            fault(at, "starts on frame " + std::to_string(sound.startFrame) + ofFrames);
            sound_ok = false;
        }
        bool framesGiven = field(value, "frames") != nullptr;
        if (framesGiven) {
            if (!integer(value, "frames", sound.frameCount, at)) {
                sound_ok = false;
            } else if (sound.frameCount < 1) {
                fault(at, "field \"frames\" is " + std::to_string(sound.frameCount) + "; a sound spans at least 1 frame");
                sound_ok = false;
            }
        }
        std::optional<std::string> file = asset(value, at);
        if (!file) return std::nullopt;
        sound.file = *file;
        const std::string inFile = at + "file " + quote(value["file"].get<std::string>()) + ": ";
        auto probed = probeSound(sound.file);
        if (!probed) {
            fault(inFile, probed.error().message);
            return std::nullopt;
        }
        if (!framesGiven) {
            const std::optional<double>& seconds = probed.value().seconds;
            if (!seconds) {
                fault(inFile, "its length cannot be read from the file; give \"frames\"");
                return std::nullopt;
            }
            double frames = std::ceil(*seconds * lib_.frameRate - 1e-6);
            if (frames < 1) {
                fault(inFile, "the sound holds no audio");
                return std::nullopt;
            }
            if (frames > kMaxFrames) {
                fault(inFile, "the sound is longer than " + std::to_string(kMaxFrames) + " frames");
                return std::nullopt;
            }
            sound.frameCount = static_cast<int>(frames);
        }
        if (!sound_ok) return std::nullopt;
        return sound;
    }

    bool readTransformFields(const json& value, rt::Transform2D& transform, const std::string& where) {
        bool fine = true;
        number(value, "x", transform.x, where);
        number(value, "y", transform.y, where);
        number(value, "scaleX", transform.scaleX, where);
        number(value, "scaleY", transform.scaleY, where);
        number(value, "rotation", transform.rotation, where);
        if (number(value, "alpha", transform.alpha, where) && (transform.alpha < 0 || transform.alpha > 1)) {
            fault(where, "field \"alpha\" must be within 0 and 1, not " + numberText(transform.alpha));
            transform.alpha = std::clamp(transform.alpha, 0.0, 1.0);
            fine = false;
        }
        return fine;
    }

    std::optional<rt::Placement> readPlacement(const json& value, int index, int frames, bool framesKnown,
                                               const std::string& parentWhere) {
        std::string where = parentWhere + "child " + std::to_string(index);
        if (!value.is_object()) {
            fault(where + ": ", "must be an object, not " + typeName(value));
            return std::nullopt;
        }
        rt::Placement placement;
        const json* name = field(value, "name");
        const json* symbol = field(value, "symbol");
        if (name && name->is_string() && !name->get<std::string>().empty())
            where += " " + quote(name->get<std::string>());
        else if (symbol && symbol->is_string())
            where += " (symbol " + quote(symbol->get<std::string>()) + ")";
        where += ": ";

        onlyFields(value, {"name", "symbol", "from", "to", "x", "y", "scaleX", "scaleY", "rotation", "alpha", "tween",
                           "stopped", "visible", "color"},
                   where);
        bool fine = true;
        if (string(value, "name", placement.instanceName, where) &&
            placement.instanceName.find('.') != std::string::npos) {
            fault(where, "instance name " + quote(placement.instanceName) +
                             " holds a \".\", which joins names in paths");
            fine = false;
        }
        fine = requiredString(value, "symbol", placement.symbol, where) && fine;

        placement.firstFrame = 1;
        placement.lastFrame = frames;
        integer(value, "from", placement.firstFrame, where);
        integer(value, "to", placement.lastFrame, where);
        if (!framesKnown && !field(value, "to")) placement.lastFrame = std::max(placement.firstFrame, 1);
        if (placement.firstFrame > placement.lastFrame) {
            fault(where, "\"from\" " + std::to_string(placement.firstFrame) + " is after \"to\" " +
                             std::to_string(placement.lastFrame));
            fine = false;
        } else if (framesKnown && (placement.firstFrame < 1 || placement.lastFrame > frames)) {
            fault(where, "placed on frames " + std::to_string(placement.firstFrame) + ".." +
                             std::to_string(placement.lastFrame) + ", outside its parent's " + std::to_string(frames) +
                             (frames == 1 ? " frame" : " frames"));
            fine = false;
        }

        fine = readTransformFields(value, placement.transform, where) && fine;
        if (const json* tween = field(value, "tween")) {
            if (!tween->is_object()) {
                typeFault(where, "tween", "an object", *tween);
                fine = false;
            } else {
                const std::string at = where + "tween: ";
                onlyFields(*tween, {"x", "y", "scaleX", "scaleY", "rotation", "alpha"}, at);
                rt::Transform2D to = placement.transform;
                fine = readTransformFields(*tween, to, at) && fine;
                placement.tweenTo = to;
            }
        }
        boolean(value, "stopped", placement.createdStopped, where);
        boolean(value, "visible", placement.visible, where);
        if (const json* color = field(value, "color")) {
            bool numbers = color->is_array() && color->size() == 8 &&
                           std::all_of(color->begin(), color->end(), [](const json& n) { return n.is_number(); });
            if (!numbers) {
                fault(where, "field \"color\" must be 8 numbers (red, green, blue, alpha multipliers, then offsets)");
                fine = false;
            } else {
                double* slots[8] = {&placement.color.redMultiplier, &placement.color.greenMultiplier,
                                    &placement.color.blueMultiplier, &placement.color.alphaMultiplier,
                                    &placement.color.redOffset,     &placement.color.greenOffset,
                                    &placement.color.blueOffset,    &placement.color.alphaOffset};
                for (std::size_t i = 0; i < 8; ++i) *slots[i] = (*color)[i].get<double>();
            }
        }
        if (!placement.symbol.empty()) references_.push_back({where, placement.symbol, Reference::Kind::Child});
        if (!fine) return std::nullopt;
        return placement;
    }

    rt::ShapeDef readShape(const json& value, const std::string& where) {
        onlyFields(value, {"kind", "items"}, where);
        rt::ShapeDef shape;
        const json* items = field(value, "items");
        if (!items) {
            fault(where, "missing field \"items\"");
            return shape;
        }
        if (!items->is_array()) {
            typeFault(where, "items", "a list", *items);
            return shape;
        }
        bool any = false;
        double minX = 0, minY = 0, maxX = 0, maxY = 0;
        int index = 0;
        for (const json& entry : *items) {
            ++index;
            const std::string at = where + "item " + std::to_string(index) + ": ";
            if (!entry.is_object()) {
                fault(at, "must be an object, not " + typeName(entry));
                continue;
            }
            onlyFields(entry, {"rect", "ellipse", "path", "radius", "fill", "stroke", "strokeWidth"}, at);
            int figures = !!field(entry, "rect") + !!field(entry, "ellipse") + !!field(entry, "path");
            if (figures != 1) {
                fault(at, figures == 0 ? "no \"rect\", \"ellipse\" or \"path\""
                                       : "more than one of \"rect\", \"ellipse\" and \"path\"");
                continue;
            }
            rt::ShapeItem item;
            bool fine = true;
            if (field(entry, "path")) {
                item.kind = rt::ShapeItem::Kind::Path;
                if (string(entry, "path", item.path, at)) {
                    auto box = pathBounds(item.path);
                    if (box) {
                        item.rect = box.value();
                    } else {
                        fault(at, "field \"path\": " + box.error().message);
                        fine = false;
                    }
                } else {
                    fine = false;
                }
            } else {
                const char* key = field(entry, "rect") ? "rect" : "ellipse";
                item.kind = key[0] == 'r' ? rt::ShapeItem::Kind::Rect : rt::ShapeItem::Kind::Ellipse;
                const json& box = entry[key];
                bool numbers = box.is_array() && box.size() == 4 &&
                               std::all_of(box.begin(), box.end(), [](const json& n) { return n.is_number(); });
                if (!numbers) {
                    fault(at, std::string("field \"") + key + "\" must be 4 numbers: x, y, width, height");
                    fine = false;
                } else {
                    item.rect = {box[0].get<double>(), box[1].get<double>(), box[2].get<double>(), box[3].get<double>()};
                    if (item.rect.width < 0 || item.rect.height < 0) {
                        fault(at, std::string("field \"") + key + "\" has a negative width or height");
                        fine = false;
                    }
                }
            }
            if (field(entry, "radius")) {
                if (item.kind != rt::ShapeItem::Kind::Rect) {
                    fault(at, "field \"radius\" is for \"rect\" only");
                } else if (number(entry, "radius", item.cornerRadius, at) && item.cornerRadius < 0) {
                    fault(at, "field \"radius\" must not be negative");
                }
            }
            color(entry, "fill", item.fill, at);
            color(entry, "stroke", item.stroke, at);
            positive(entry, "strokeWidth", item.strokeWidth, at);
            if (!fine) continue;

            // The box includes half of a stroke, which is drawn across the edge.
            double grow = item.stroke ? item.strokeWidth / 2 : 0;
            double x0 = item.rect.x - grow, y0 = item.rect.y - grow;
            double x1 = item.rect.x + item.rect.width + grow, y1 = item.rect.y + item.rect.height + grow;
            if (!any) {
                minX = x0, minY = y0, maxX = x1, maxY = y1;
                any = true;
            } else {
                minX = std::min(minX, x0), minY = std::min(minY, y0);
                maxX = std::max(maxX, x1), maxY = std::max(maxY, y1);
            }
            shape.items.push_back(std::move(item));
        }
        if (any) shape.bounds = {minX, minY, maxX - minX, maxY - minY};
        return shape;
    }

    rt::BitmapDef readBitmap(const json& value, const std::string& where) {
        onlyFields(value, {"kind", "file", "width", "height"}, where);
        rt::BitmapDef bitmap;
        bitmap.width = bitmap.height = -1;
        positive(value, "width", bitmap.width, where);
        positive(value, "height", bitmap.height, where);
        std::optional<std::string> file = asset(value, where);
        if (file) {
            bitmap.file = *file;
            auto picture = probePng(*file);
            if (!picture) {
                fault(where + "file " + quote(value["file"].get<std::string>()) + ": ", picture.error().message);
            } else {
                if (bitmap.width < 0) bitmap.width = picture.value().width;
                if (bitmap.height < 0) bitmap.height = picture.value().height;
            }
        }
        bitmap.width = std::max(bitmap.width, 0.0);
        bitmap.height = std::max(bitmap.height, 0.0);
        return bitmap;
    }

    rt::TextDef readText(const json& value, const std::string& where) {
        onlyFields(value, {"kind", "text", "font", "size", "bold", "color", "align", "width", "height", "editable",
                           "multiline", "background", "border"},
                   where);
        rt::TextDef text;
        string(value, "text", text.text, where);
        if (string(value, "font", text.font, where) && text.font.empty()) fault(where, "field \"font\" is empty");
        positive(value, "size", text.size, where);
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
        boolean(value, "editable", text.editable, where);
        boolean(value, "multiline", text.multiline, where);
        color(value, "background", text.background, where);
        color(value, "border", text.border, where);
        return text;
    }

    rt::ButtonDef readButton(const json& value, const std::string& where) {
        onlyFields(value, {"kind", "up", "over", "down", "hit"}, where);
        rt::ButtonDef button;
        requiredString(value, "up", button.up, where);
        button.over = button.down = button.hit = button.up;
        for (auto [key, out] : {std::pair{"over", &button.over}, std::pair{"down", &button.down},
                                std::pair{"hit", &button.hit}}) {
            if (string(value, key, *out, where) && out->empty()) fault(where, std::string("field \"") + key + "\" is empty");
        }
        for (auto [key, look] : {std::pair{"up", &button.up}, std::pair{"over", &button.over},
                                 std::pair{"down", &button.down}, std::pair{"hit", &button.hit}}) {
            if (!look->empty()) references_.push_back({where + "look \"" + key + "\": ", *look, Reference::Kind::Look});
        }
        return button;
    }

    rt::SliderDef readSlider(const json& value, const std::string& where) {
        onlyFields(value, {"kind", "min", "max", "value", "width"}, where);
        rt::SliderDef slider;
        number(value, "min", slider.minimum, where);
        number(value, "max", slider.maximum, where);
        slider.value = slider.maximum;
        number(value, "value", slider.value, where);
        positive(value, "width", slider.width, where);
        if (slider.minimum >= slider.maximum) {
            fault(where, "\"min\" " + numberText(slider.minimum) + " must be below \"max\" " + numberText(slider.maximum));
        } else if (slider.value < slider.minimum || slider.value > slider.maximum) {
            fault(where, "\"value\" " + numberText(slider.value) + " lies outside " + numberText(slider.minimum) +
                             ".." + numberText(slider.maximum));
            slider.value = std::clamp(slider.value, slider.minimum, slider.maximum);
        }
        return slider;
    }

    // --- across symbols ------------------------------------------------------

    void checkRoot() {
        if (lib_.rootSymbol.empty()) return;
        const rt::SymbolDef* root = lib_.find(lib_.rootSymbol);
        if (!root) {
            if (!unreadable_.count(lib_.rootSymbol))
                fault("", "\"root\" names " + quote(lib_.rootSymbol) + ", which is not a symbol");
        } else if (root->kind != rt::SymbolKind::Clip) {
            fault("", "root symbol " + quote(lib_.rootSymbol) + " is a " + kindName(root->kind) + ", not a clip");
        }
    }

    void checkReferences() {
        for (const Reference& reference : references_) {
            const rt::SymbolDef* target = lib_.find(reference.symbol);
            if (!target) {
                if (!unreadable_.count(reference.symbol))
                    fault(reference.where, "unknown symbol " + quote(reference.symbol));
            } else if (reference.kind == Reference::Kind::Look && target->kind != rt::SymbolKind::Clip &&
                       target->kind != rt::SymbolKind::Shape) {
                fault(reference.where, "symbol " + quote(reference.symbol) + " is a " + kindName(target->kind) +
                                           "; a button's looks are clips or shapes");
            }
        }
    }

    // A symbol that contains itself, through children or button looks, would
    // build instances without end. Depth-first, without recursion, so a long
    // chain of symbols cannot overflow the stack.
    void checkCycles() {
        std::map<std::string, std::vector<const std::string*>> edges;
        for (const auto& [name, symbol] : lib_.symbols) {
            std::vector<const std::string*>& out = edges[name];
            auto add = [&](const std::string& target) {
                if (!lib_.find(target)) return;
                for (const std::string* seen : out)
                    if (*seen == target) return;
                out.push_back(&lib_.find(target)->name);
            };
            if (symbol.kind == rt::SymbolKind::Clip) {
                for (const rt::Placement& child : symbol.clip().children) add(child.symbol);
            } else if (symbol.kind == rt::SymbolKind::Button) {
                const rt::ButtonDef& b = symbol.button();
                for (const std::string* look : {&b.up, &b.over, &b.down, &b.hit}) add(*look);
            }
        }
        enum class Mark { New, Open, Done };
        std::map<std::string, Mark> marks;
        for (const auto& [start, unused] : edges) {
            if (marks[start] != Mark::New) continue;
            std::vector<std::pair<const std::string*, std::size_t>> stack{{&lib_.find(start)->name, 0}};
            marks[start] = Mark::Open;
            while (!stack.empty()) {
                auto& [node, next] = stack.back();
                const std::vector<const std::string*>& out = edges[*node];
                if (next == out.size()) {
                    marks[*node] = Mark::Done;
                    stack.pop_back();
                    continue;
                }
                const std::string* target = out[next++];
                Mark& mark = marks[*target];
                if (mark == Mark::New) {
                    mark = Mark::Open;
                    stack.emplace_back(target, 0);
                } else if (mark == Mark::Open) {
                    std::string chain;
                    bool inCycle = false;
                    for (const auto& [member, unusedIndex] : stack) {
                        if (member == target || *member == *target) inCycle = true;
                        if (inCycle) chain += quote(*member) + " -> ";
                    }
                    chain += quote(*target);
                    fault("symbol " + quote(*target) + ": ", "contains itself: " + chain);
                }
            }
        }
    }

    static const char* kindName(rt::SymbolKind kind) {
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

    rt::Result<rt::Library> finish() {
        if (faults_.empty()) return std::move(lib_);
        return faults_.asError();
    }

    struct Reference {
        std::string where;
        std::string symbol;
        enum class Kind { Child, Look } kind;
    };

    std::string file_;
    fs::path realDir_;
    rt::Library lib_;
    rt::ErrorList faults_;
    std::vector<Reference> references_;
    std::set<std::string> unreadable_;  // named symbols too broken to read: no "unknown symbol" for them
};

}  // namespace

rt::Result<rt::Library> loadManifestText(const std::string& text, const std::string& dir,
                                         const std::string& fileName) {
    try {
        return Loader(fileName, dir).load(text);
    } catch (const std::exception& e) {
        // Nothing may escape the loader; anything left here is a fault of
        // ours or of the machine (memory), reported as the package failing.
        return rt::Error{fileName + ": cannot be loaded: " + e.what()};
    }
}

rt::Result<rt::Library> loadPackage(const std::string& dir) {
    const std::string fileName = (fs::path(dir) / "manifest.json").string();
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return rt::Error{dir + ": no such package folder"};
    if (!fs::exists(fileName, ec)) return rt::Error{fileName + ": missing: a package folder holds a manifest.json"};
    std::ifstream in(fileName, std::ios::binary);
    if (!in) return rt::Error{fileName + ": cannot be read"};
    std::ostringstream text;
    text << in.rdbuf();
    if (!in && !in.eof()) return rt::Error{fileName + ": cannot be read"};
    return loadManifestText(text.str(), dir, fileName);
}

}  // namespace content
