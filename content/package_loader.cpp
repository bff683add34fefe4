#include "content/package_loader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "content/json_document.h"
#include "content/manifest_loader.h"
#include "content/manifest_text.h"
#include "content/package_limits.h"

namespace content {

namespace fs = std::filesystem;

ManifestLoader::ManifestLoader(std::string fileName, const std::string& dir, const Arriving& arriving)
    : file_(std::move(fileName)), arriving_(arriving) {
    std::error_code ec;
    fs::path absolute = fs::absolute(dir, ec);
    realDir_ = fs::weakly_canonical(ec ? fs::path(dir) : absolute, ec);
    if (ec) realDir_ = absolute;
}

// The whole pass: the JSON, the top level, every symbol, then the checks
// across symbols. Faults are gathered all the way through.
rt::Result<Package> ManifestLoader::load(const std::string& text) {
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
    checkTreeLimits();
    checkPictureTotal();
    return finish();
}

rt::Result<Package> readManifestText(const std::string& text, const std::string& dir, const std::string& fileName,
                                     const Arriving& arriving) {
    try {
        return ManifestLoader(fileName, dir, arriving).load(text);
    } catch (const std::exception& e) {
        // Nothing may escape the loader; anything left here is a fault of
        // ours or of the machine (memory), reported as the package failing.
        return rt::Error{fileName + ": cannot be loaded: " + e.what()};
    }
}

namespace {

// The manifest's text, read only when it is a regular file within the size
// limit: a pipe would block the reading for ever, and a device (/dev/zero) or
// a file of gigabytes would read without end. It is opened without blocking
// and checked on the open file, so that it cannot be swapped in between.
rt::Result<std::string> readManifestFile(const std::string& fileName) {
    const rt::Error unreadable{fileName + ": cannot be read"};
    int fd = ::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return unreadable;
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info{};
    if (::fstat(fd, &info) != 0) return unreadable;
    if (!S_ISREG(info.st_mode))
        return rt::Error{fileName + ": not a regular file (a pipe, a device or a folder); the manifest is a file"};
    auto tooBig = [&](unsigned long long bytes) {
        return rt::Error{fileName + ": " + std::to_string(bytes) + " bytes, beyond the limit of " +
                         std::to_string(limits::kManifestBytes) + " bytes a manifest may have"};
    };
    if (static_cast<unsigned long long>(info.st_size) > limits::kManifestBytes) return tooBig(info.st_size);
    // Read to the end, but never past the limit: the file may grow meanwhile.
    std::string text;
    char block[65536];
    while (true) {
        ssize_t got = ::read(fd, block, sizeof block);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return unreadable;
        if (got == 0) return text;
        text.append(block, static_cast<std::size_t>(got));
        if (text.size() > limits::kManifestBytes) return tooBig(text.size());
    }
}

}  // namespace

rt::Result<Package> readPackage(const std::string& dir, const Arriving& arriving) {
    const std::string fileName = (fs::path(dir) / "manifest.json").string();
    std::error_code ec;
    auto loop = [&] { return ec == std::errc::too_many_symbolic_link_levels; };
    if (!fs::is_directory(dir, ec))
        return rt::Error{dir + (loop() ? ": a loop of links, not a package folder" : ": no such package folder")};
    if (!fs::exists(fileName, ec))
        return rt::Error{fileName + (loop() ? ": a loop of links, not a manifest"
                                            : ": missing: a package folder holds a manifest.json")};
    rt::Result<std::string> text = readManifestFile(fileName);
    if (!text) return text.error();
    return readManifestText(text.value(), dir, fileName, arriving);
}

namespace {

rt::Result<rt::Library> decoded(rt::Result<Package> read, const rt::AssetDecoder* decoder) {
    if (!read) return read.error();
    if (decoder) {
        rt::ErrorList faults = decodeAssets(read.value().assets, *decoder);
        if (!faults.empty()) return faults.asError();
    }
    return std::move(read).value().library;
}

}  // namespace

rt::Result<rt::Library> loadPackage(const std::string& dir, const rt::AssetDecoder* decoder) {
    return decoded(readPackage(dir), decoder);
}

rt::Result<rt::Library> loadManifestText(const std::string& text, const std::string& dir,
                                         const std::string& fileName) {
    return decoded(readManifestText(text, dir, fileName), nullptr);
}

}  // namespace content
