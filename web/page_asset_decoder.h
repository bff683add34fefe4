#pragma once
// The page's load-time decoding of a package's sounds and pictures
// (rt::AssetDecoder): what the page itself decodes, it decodes here before
// anything plays, so that a file that would fail later is refused at load
// with one line, as the desktop refuses it, and traps nothing.
//
// - Ogg Vorbis, which the wasm plays, is decoded whole by the same
//   libvorbisfile (runtime/web/vorbis_decoder.h); its fault is the decoder's
//   own words.
// - The pictures are decoded row by row by every platform's PNG check
//   (runtime/png/png_picture.h, libpng compiled into the wasm), so the page
//   refuses a damaged one as the desktop does, in the same words.
// - The other sounds have no decoder in the wasm (the page plays no other
//   container): their headers, which the loader has checked, stand for what
//   they decode to.
//
// Each course-sim run in the page loads its package afresh, as each native
// run does, but in the same page: a sound already decoded, unchanged since
// (its size and time of change), keeps its verdict instead of being decoded
// again.

#include <map>
#include <string>
#include <tuple>

#include "runtime/asset_decoder.h"

namespace web {

class PageAssetDecoder final : public rt::AssetDecoder {
public:
    rt::Result<rt::DecodedSound> decodeSound(const std::string& file, double atMostSeconds) const override;
    rt::Result<rt::DecodedPicture> decodePicture(const std::string& file) const override;

private:
    using Version = std::tuple<std::string, long long, long long>;  // path, size, time of change (ns)
    mutable std::map<Version, rt::Result<rt::DecodedSound>> decoded_;
};

}  // namespace web
