#include "content/package_loader.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "content/json_document.h"
#include "content/manifest_loader.h"
#include "content/manifest_text.h"

namespace content {

namespace fs = std::filesystem;

ManifestLoader::ManifestLoader(std::string fileName, const std::string& dir) : file_(std::move(fileName)) {
    std::error_code ec;
    fs::path absolute = fs::absolute(dir, ec);
    realDir_ = fs::weakly_canonical(ec ? fs::path(dir) : absolute, ec);
    if (ec) realDir_ = absolute;
}

// The whole pass: the JSON, the top level, every symbol, then the checks
// across symbols. Faults are gathered all the way through.
rt::Result<rt::Library> ManifestLoader::load(const std::string& text) {
    rt::Result<JsonDocument> parsed = readJsonDocument(text, file_);
    if (!parsed) return parsed.error();
    const json& doc = parsed.value().value;
    for (const std::string& message : parsed.value().duplicates) fault("", message);

    lib_.packageDir = realDir_.string();
    if (!doc.is_object()) {
        fault("", "the manifest must be a JSON object, not " + typeName(doc));
        return finish();
    }
    readTop(doc);
    if (const json* symbols = field(doc, "symbols"))
        readSymbols(*symbols);
    else
        fault("", "missing field \"symbols\"");
    checkRoot();
    checkReferences();
    checkCycles();
    return finish();
}

rt::Result<rt::Library> loadManifestText(const std::string& text, const std::string& dir,
                                         const std::string& fileName) {
    try {
        return ManifestLoader(fileName, dir).load(text);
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
