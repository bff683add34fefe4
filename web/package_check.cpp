// The package's decode check in the page's worker (web/site/check_worker.js),
// off the main thread: the worker runs its own instance of this module over
// its own copy of the package's files, as they arrive. The page's main
// thread reads the package by its headers (course_check); here each sound
// and picture is decoded once by the page's decoder (page_asset_decoder.h),
// and a file that fails is named as the desktop names it.

#include <emscripten.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/course.h"
#include "content/asset_check.h"
#include "content/package_loader.h"
#include "web/page_asset_decoder.h"

namespace {

const web::PageAssetDecoder decoder;
std::vector<content::AssetCheck> arriving;  // checks of the files still on their way
std::string message;

}  // namespace

extern "C" {

// Reads the package (the files in so far, and `later`: the sound files still
// on their way, one a line, as the package names them) and decodes every
// file that is in. 0 when each decodes; 3 with the faults, one a line, in
// course_worker_message().
EMSCRIPTEN_KEEPALIVE int course_worker_check(const char* later) {
    content::Arriving coming;
    for (std::string_view lines = later; !lines.empty();) {
        const std::size_t end = std::min(lines.find('\n'), lines.size());
        if (end > 0) coming.emplace(lines.substr(0, end));
        lines.remove_prefix(std::min(end + 1, lines.size()));
    }
    arriving.clear();
    rt::Result<content::Package> read = content::readPackage(app::defaultPackageDir(), coming);
    if (!read) {
        message = read.error().message;
        return 3;
    }
    for (const content::AssetCheck& check : read.value().assets)
        if (check.arriving) arriving.push_back(check);
    rt::ErrorList faults = content::decodeAssets(read.value().assets, decoder);
    message = faults.joined();
    return faults.empty() ? 0 : 3;
}

// A file that was on its way is in (`path`, as the package names it): its
// headers read and the file decoded. 0 when it holds; 3 with its fault.
EMSCRIPTEN_KEEPALIVE int course_worker_arrived(const char* path) {
    const std::string file = (std::filesystem::path(app::defaultPackageDir()) / path).lexically_normal().string();
    message.clear();
    for (const content::AssetCheck& check : arriving) {
        if (check.file != file) continue;
        if (std::optional<std::string> fault = content::checkArrived(check, &decoder)) message = *fault;
    }
    return message.empty() ? 0 : 3;
}

EMSCRIPTEN_KEEPALIVE const char* course_worker_message() { return message.c_str(); }

}  // extern "C"
