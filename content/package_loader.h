#pragma once
// Reads a content package (a folder holding manifest.json and its assets)
// into the runtime's definitions. Everything is checked before anything is
// handed out: a package that loads is one the runtime can play. The rules and
// every message are listed for authors in docs/package-format.md.

#include <set>
#include <string>
#include <vector>

#include "content/asset_check.h"
#include "runtime/asset_decoder.h"
#include "runtime/library.h"
#include "runtime/result.h"

namespace content {

// The manifest format this loader reads ("format": 1).
inline constexpr int kFormatVersion = 1;

// Longest clip accepted, in frames: over four hours at 60 frames a second.
// A bigger number is a typo, and a costly one.
inline constexpr int kMaxFrames = 1'000'000;

// A package read and checked, with its asset files listed for decoding
// (each once, in the order the manifest first names them).
struct Package {
    rt::Library library;
    std::vector<AssetCheck> assets;
};

// Sound files of a package that comes in pieces (the page fetches it so)
// and that are still on their way, by their paths inside the package as the
// manifest gives them ("sounds/a.ogg"). A sound named here that is not in
// the folder yet is taken on trust: it must give its "frames", its headers
// are read and it is decoded when it arrives (checkArrived), and its check
// is listed with `arriving` set. Pictures always come first.
using Arriving = std::set<std::string>;

// Reads DIR/manifest.json, checking every asset file by its headers. On
// failure the error's message holds one line per fault found, each naming
// the file and the symbol, frame, label or field.
rt::Result<Package> readPackage(const std::string& dir, const Arriving& arriving = {});

// The same checks on manifest text already in memory. DIR is where asset
// paths are looked up; FILE_NAME is how messages name the manifest.
rt::Result<Package> readManifestText(const std::string& text, const std::string& dir, const std::string& fileName,
                                     const Arriving& arriving = {});

// readPackage, then, given a decoder, every asset decoded (decodeAssets):
// a package that loads so is one whose every sound plays and every picture
// draws. Without a decoder the headers alone are checked.
rt::Result<rt::Library> loadPackage(const std::string& dir, const rt::AssetDecoder* decoder = nullptr);
rt::Result<rt::Library> loadManifestText(const std::string& text, const std::string& dir,
                                         const std::string& fileName);

}  // namespace content
