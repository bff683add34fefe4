// Asset paths: relative to the package folder, and kept inside it, links
// included.

#include <algorithm>
#include <fstream>

#include "content/manifest_loader.h"
#include "content/manifest_text.h"

namespace content {

namespace fs = std::filesystem;

// Resolves an asset path to its real absolute path, refusing anything that
// would read outside the package folder.
std::optional<std::string> ManifestLoader::asset(const json& object, const std::string& where, bool* arriving) {
    std::string relative;
    if (!requiredString(object, "file", relative, where)) return std::nullopt;
    std::string at = where + "file " + quote(relative) + ": ";
    fs::path path(relative);
    // The root name is tested as well because, on Windows, "C:a.png" has a drive and yet is not
    // absolute.
    if (relative[0] == '/' || path.is_absolute() || path.has_root_name()) {
        fault(at, "absolute paths are refused; give a path inside the package folder");
        return std::nullopt;
    }
    if (relative.find('\\') != std::string::npos) {
        fault(at, "use \"/\" between folder names");
        return std::nullopt;
    }
    // Whole parts are compared, so a name like "a..b" passes, while "a/../b" is refused although
    // it would stay inside.
    for (const fs::path& part : path) {
        if (part == "..") {
            fault(at, "\"..\" is refused: asset paths stay inside the package folder");
            return std::nullopt;
        }
    }
    std::error_code ec;
    fs::path real = fs::canonical(realDir_ / path, ec);
    // This goes before the general error below, which would call the file missing. A caller that
    // passes no arriving pointer accepts only files already there. The path is normalised for the
    // lookup, so "img/./a.png" matches "img/a.png".
    if (arriving && ec == std::errc::no_such_file_or_directory &&
        arriving_.count(path.lexically_normal().generic_string())) {
        // On its way: checked when it arrives.
        *arriving = true;
        return (realDir_ / path).lexically_normal().string();
    }
    if (ec == std::errc::too_many_symbolic_link_levels) {
        fault(at, "is a loop of links (or too long a chain of them) and is refused");
        return std::nullopt;
    }
    if (ec) {
        fault(at, "no such file in the package");
        return std::nullopt;
    }
    // Compared part by part, not as text: "/pkg-old/a.png" starts with the letters of "/pkg" but
    // is not inside it. This holds only while realDir_ is itself free of links.
    auto [dirEnd, realEnd] = std::mismatch(realDir_.begin(), realDir_.end(), real.begin(), real.end());
    if (dirEnd != realDir_.end()) {
        fault(at, "leads outside the package folder (through a link) and is refused");
        return std::nullopt;
    }
    if (!fs::is_regular_file(real, ec)) {
        fault(at, "not a file");
        return std::nullopt;
    }
    // Opened only to see that it can be; the stream closes at once.
    if (!std::ifstream(real, std::ios::binary)) {
        fault(at, "cannot be read");
        return std::nullopt;
    }
    return real.string();
}

}  // namespace content
