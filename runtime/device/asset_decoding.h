#pragma once
// The desktop's decoders at load time: sounds through libsndfile, as the
// mixer opens them (openSoundSource), and pictures by every platform's PNG
// check (runtime/png/png_picture.h), which reads them as Cairo's PNG reading
// will. The files are decoded side by side, one thread a core.

#include "runtime/asset_decoder.h"

namespace rt::device {

class DesktopAssetDecoder final : public AssetDecoder {
public:
    Result<DecodedSound> decodeSound(const std::string& file, double atMostSeconds) const override;
    Result<DecodedPicture> decodePicture(const std::string& file) const override;
    void forEach(std::size_t count, const std::function<void(std::size_t)>& job) const override;
};

}  // namespace rt::device
