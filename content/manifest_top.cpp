// The manifest's top level: format, title, stage, frame rate and root. The
// symbols have a section of their own (manifest_symbols.cpp).

#include "content/manifest_loader.h"
#include "content/manifest_text.h"
#include "content/package_limits.h"
#include "content/package_loader.h"

namespace content {

// No fault here stops the reading: even with a wrong format number the title, stage, frame rate
// and root are still read.
void ManifestLoader::readTop(const json& doc) {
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
        if (!stage->is_object())
            typeFault("", "stage", "an object", *stage);
        else
            readStage(*stage);
    } else {
        fault("", "missing field \"stage\"");
    }
    readFrameRate(doc);
    // Only the name is stored. Whether such a symbol exists is left to checkRoot, which load()
    // calls after the symbols are read.
    requiredString(doc, "root", lib_.rootSymbol, "");
}

void ManifestLoader::readStage(const json& stage) {
    const std::string where = "stage: ";
    onlyFields(stage, {"width", "height", "background"}, where);
    // The pairs point into lib_, but each side is read into a local first and copied only when in
    // range. A width of 0.5, below the minimum of 1, is noted and leaves lib_.stageWidth at its
    // default.
    for (auto [key, out] : {std::pair{"width", &lib_.stageWidth}, std::pair{"height", &lib_.stageHeight}}) {
        double size = *out;
        if (!field(stage, key))
            fault(where, std::string("missing field \"") + key + "\"");
        else if (number(stage, key, size, where) && within(size, limits::kStageMinimum, limits::kStageMaximum, key, where))
            *out = size;
    }
    color(stage, "background", lib_.background, where);
}

void ManifestLoader::readFrameRate(const json& doc) {
    if (!field(doc, "frameRate")) {
        fault("", "missing field \"frameRate\"");
        return;
    }
    // Also read into a local, so a refused rate leaves the library's default in place.
    double rate = lib_.frameRate;
    if (!number(doc, "frameRate", rate, "")) return;
    if (within(rate, limits::kFrameRateMinimum, limits::kFrameRateMaximum, "frameRate", "")) lib_.frameRate = rate;
}

}  // namespace content
