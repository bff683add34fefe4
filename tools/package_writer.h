#pragma once
// Writes a content package (docs/package-format.md): the structure modules
// add symbols and assets here, and write() puts manifest.json and the assets
// into the output folder.
//
// The output is deterministic: the manifest's keys are sorted and its layout
// fixed, so the same source gives the same bytes. A file whose bytes did not
// change is not rewritten, so an unchanged rebuild touches nothing.
//
// Mistakes of the modules (a name used twice, two labels on one frame, an
// asset path leaving the folder) are collected and reported by write(), one
// line each, rather than asserted: the build says what went wrong and where.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/library.h"
#include "runtime/result.h"

namespace build {

using Json = nlohmann::json;

class PackageWriter;

// A clip symbol being written. Handles stay valid for the writer's lifetime.
class ClipRef {
public:
    ClipRef& frames(int count);
    int frameCount() const;

    ClipRef& label(std::string_view name, int frame);
    ClipRef& action(int frame, std::string_view name, const std::map<std::string, std::string>& args = {});
    // FRAMES 0 leaves the length to the loader, which reads it from the file.
    ClipRef& sound(const std::string& packagePath, int startFrame = 1, int frames = 0);

    // Children in display order, bottom first. A placement whose lastFrame is
    // 0 stands through the clip's last frame, whatever that becomes.
    ClipRef& place(const rt::Placement& child);
    ClipRef& place(Json child);

    const std::string& name() const { return name_; }
    Json& json() { return *json_; }

private:
    friend class PackageWriter;
    ClipRef(PackageWriter* writer, std::string name, Json* json)
        : writer_(writer), name_(std::move(name)), json_(json) {}
    PackageWriter* writer_;
    std::string name_;
    Json* json_;
};

// The JSON of one placement, with only the fields that differ from the
// defaults. lastFrame 0 leaves "to" out (through the parent's last frame).
Json placementJson(const rt::Placement& child);
// "#rrggbb", or "#rrggbbaa" when not opaque.
std::string colorText(const rt::Rgba& color);

class PackageWriter {
public:
    explicit PackageWriter(std::filesystem::path outputDir);

    void setTitle(const std::string& title);
    void setStage(double width, double height, const rt::Rgba& background = {255, 255, 255, 255});
    void setFrameRate(double framesPerSecond);
    double frameRate() const { return frameRate_; }

    // --- symbols; each name may be used once --------------------------------
    ClipRef clip(std::string_view name, int frames);
    void shape(const std::string& name, const std::vector<rt::ShapeItem>& items);
    void text(const std::string& name, const rt::TextDef& text);
    // Looks left empty default to `up`.
    void button(const std::string& name, const rt::ButtonDef& looks);
    void slider(const std::string& name, const rt::SliderDef& slider);
    // Size 0 takes the picture's own size in pixels.
    void bitmap(const std::string& name, const std::string& packagePath, double width = 0, double height = 0);
    // Any symbol as raw JSON, for what the helpers above do not say.
    void symbol(const std::string& name, Json definition);

    bool has(const std::string& name) const { return symbols_.count(name) != 0; }
    // A clip added earlier; a fault (and a scratch clip) when there is none.
    ClipRef editClip(const std::string& name);

    // --- the root timeline ---------------------------------------------------
    // The root clip is shared: the home module sets its frames, labels and
    // actions through root(); every module adds its instances with
    // placeOnRoot. Children are drawn by layer, lower first, and within a
    // layer in the order they were placed; any placed on root() directly
    // come before every layer.
    void setRoot(const std::string& name);  // "main" unless set
    ClipRef root();
    void placeOnRoot(int layer, const rt::Placement& child);
    void placeOnRoot(int layer, Json child);

    // --- assets: paths relative to the package folder, "/" between names ----
    void addFile(const std::string& packagePath, const std::vector<std::uint8_t>& bytes);
    void addFile(const std::string& packagePath, const std::string& bytes);
    void copyFile(const std::string& packagePath, const std::filesystem::path& source);
    const std::filesystem::path& outputDir() const { return outputDir_; }

    // A fault of a module, reported by write().
    void fault(const std::string& message) { faults_.add(message); }

    // The manifest as write() would put it.
    std::string manifestText() const;

    // Writes manifest.json and the assets added, each only if its bytes
    // changed. Fails with every fault collected, writing nothing then.
    rt::Result<void> write();

    // Files rewritten by the last write(), relative to the package folder.
    const std::vector<std::string>& changedFiles() const { return changed_; }
    std::size_t symbolCount() const { return symbols_.size(); }

private:
    friend class ClipRef;
    bool claim(const std::string& name);
    bool safeAssetPath(const std::string& packagePath);

    std::filesystem::path outputDir_;
    std::string title_;
    double stageWidth_ = 1280, stageHeight_ = 720;
    rt::Rgba background_{255, 255, 255, 255};
    double frameRate_ = 60;
    std::string root_ = "main";

    std::map<std::string, Json> symbols_;
    std::map<std::string, Json> scratch_;  // stand-ins handed out after a fault
    std::map<int, std::vector<Json>> rootLayers_;
    std::map<std::string, std::string> assets_;  // package path -> bytes
    rt::ErrorList faults_;
    std::vector<std::string> changed_;
};

}  // namespace build
