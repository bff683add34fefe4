#pragma once
// The loader at work, inside content/: one pass over the manifest, section
// by section, then the checks across symbols. Each section has a file of its
// own:
//
//   package_loader.cpp     the order of the whole pass, and reading the file
//   manifest_fields.cpp    faults and typed fields, which every section uses
//   manifest_top.cpp       format, title, stage, frame rate, root
//   manifest_symbols.cpp   a symbol's kind; bitmaps, texts, buttons, sliders
//   manifest_clip.cpp      a clip's frames, labels, actions and sound
//   manifest_children.cpp  a clip's placements: span, transform, tween, colour
//   manifest_shapes.cpp    shape items and the shape's box
//   manifest_assets.cpp    asset paths, kept inside the package folder
//   manifest_checks.cpp    across symbols: the root, references, cycles
//   manifest_limits.cpp    the tree's limits: nesting, instances, sounds at
//                          once, magnification
//
// Each asset file is checked by its headers as it is read and listed once
// for decoding (Package::assets, content/asset_check.h).
//
// Every fault is noted and the pass goes on, so that one load reports them
// all; only a JSON syntax error stops it.

#include <filesystem>
#include <map>
#include <initializer_list>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/asset_check.h"
#include "content/asset_probe.h"
#include "content/package_loader.h"
#include "runtime/library.h"
#include "runtime/result.h"

namespace content {

// A clip's frame count as far as it could be read. Frame checks need it;
// while it is unknown they are skipped rather than reported twice.
struct ClipFrames {
    int count = 1;
    bool known = false;

    bool outside(int frame) const { return known && (frame < 1 || frame > count); }
    // ", outside its 10 frames", for the messages.
    std::string outsideText() const;
};

class ManifestLoader {
public:
    ManifestLoader(std::string fileName, const std::string& dir, const Arriving& arriving = {});

    rt::Result<Package> load(const std::string& text);

private:
    using json = nlohmann::json;
    using Fields = std::initializer_list<std::string_view>;

    // A symbol named by a child or a button look, checked once every symbol
    // is read.
    struct Reference {
        std::string where;
        std::string symbol;
        enum class Kind { Child, Look } kind;
    };

    // --- faults and typed fields (manifest_fields.cpp) ----------------------
    // Each reader notes its own fault and returns false when the field is
    // absent or unusable; `out` is then left as it was (the default).
    void fault(const std::string& where, const std::string& what);
    void typeFault(const std::string& where, std::string_view key, const char* wanted, const json& got);
    static const json* field(const json& object, std::string_view key);
    void onlyFields(const json& object, Fields known, const std::string& where);
    bool number(const json& object, std::string_view key, double& out, const std::string& where);
    bool integer(const json& object, std::string_view key, int& out, const std::string& where);
    bool boolean(const json& object, std::string_view key, bool& out, const std::string& where);
    bool string(const json& object, std::string_view key, std::string& out, const std::string& where);
    bool requiredString(const json& object, std::string_view key, std::string& out, const std::string& where);
    bool color(const json& object, std::string_view key, std::optional<rt::Rgba>& out, const std::string& where);
    void color(const json& object, std::string_view key, rt::Rgba& out, const std::string& where);
    void positive(const json& object, std::string_view key, double& out, const std::string& where);
    // A value read must lie within lowest..highest, a limit of the package
    // format; false (after the fault) when it does not.
    bool within(double value, double lowest, double highest, std::string_view key, const std::string& where);

    // --- sections ------------------------------------------------------------
    void readTop(const json& doc);                                  // manifest_top.cpp
    void readStage(const json& stage);
    void readFrameRate(const json& doc);

    void readSymbols(const json& symbols);                          // manifest_symbols.cpp
    void readSymbol(const std::string& name, const json& value);
    rt::BitmapDef readBitmap(const json& value, const std::string& where);
    bool pictureWithinLimits(const PictureInfo& picture, const std::string& file, const std::string& inFile);
    rt::TextDef readText(const json& value, const std::string& where);
    rt::ButtonDef readButton(const json& value, const std::string& where);
    rt::SliderDef readSlider(const json& value, const std::string& where);

    rt::ClipDef readClip(const json& value, const std::string& where);  // manifest_clip.cpp
    ClipFrames readFrameCount(const json& value, const std::string& where);
    void readLabels(const json& labels, const ClipFrames& frames, rt::ClipDef& clip, const std::string& where);
    void readAction(const std::string& key, const json& value, const ClipFrames& frames, rt::ClipDef& clip,
                    const std::string& where);
    std::optional<rt::SoundDef> readSound(const json& value, const ClipFrames& frames, const std::string& where);
    std::optional<rt::SoundDef> arrivingSound(const rt::SoundDef& sound, bool framesGiven, bool fine, const std::string& at,
                                             const std::string& inFile);
    std::optional<rt::SoundDef> acceptedSound(const rt::SoundDef& sound, const std::string& at, const std::string& inFile,
                                              const std::optional<SoundInfo>& headers);

    void readChildren(const json& children, const ClipFrames& frames, rt::ClipDef& clip,  // manifest_children.cpp
                      const std::string& where);
    std::optional<rt::Placement> readPlacement(const json& value, int index, const ClipFrames& frames,
                                               const std::string& parentWhere);
    bool readSpan(const json& value, const ClipFrames& frames, rt::Placement& placement, const std::string& where);
    bool readTransformFields(const json& value, rt::Transform2D& transform, const std::string& where);
    bool readColorTransform(const json& value, rt::ColorTransform& color, const std::string& where);

    rt::ShapeDef readShape(const json& value, const std::string& where);  // manifest_shapes.cpp
    std::optional<rt::ShapeItem> readShapeItem(const json& entry, const std::string& at);
    bool figureWithinLimits(const rt::ShapeItem& item, const std::string& at);

    // The asset file's path; `arriving` (for a sound) says whether it may
    // be one still on its way, and is then set when it is.
    std::optional<std::string> asset(const json& object, const std::string& where,  // manifest_assets.cpp
                                     bool* arriving = nullptr);

    // --- across symbols (manifest_checks.cpp) --------------------------------
    void checkRoot();
    void checkReferences();
    void checkCycles();
    // The limits of the whole tree, from the root down (manifest_limits.cpp).
    void checkTreeLimits();
    void checkPictureTotal();

    rt::Result<Package> finish();
    // Lists an asset file for decoding, once per file; a sound placed by
    // several clips is decoded as far as the longest of them is heard.
    void noteAsset(AssetCheck check);

    std::string file_;
    const Arriving& arriving_;
    std::filesystem::path realDir_;
    rt::Library lib_;
    rt::ErrorList faults_;
    std::vector<Reference> references_;
    std::set<std::string> unreadable_;  // named symbols too broken to read: no "unknown symbol" for them
    bool cyclic_ = false;               // some symbol contains itself: no tree to measure
    // Each picture file once, with its pixels and the first symbol showing it.
    struct Picture {
        long long pixels;
        std::string where;
    };
    std::map<std::string, Picture> pictures_;
    std::vector<AssetCheck> assets_;
    std::map<std::pair<AssetCheck::Kind, std::string>, std::size_t> assetIndex_;
};

// "clip", "shape", ... as messages name a kind.
const char* kindName(rt::SymbolKind kind);

}  // namespace content
