#pragma once
// The desktop's decoders at load time: sounds through libsndfile, as the
// mixer opens them (openSoundSource), and pictures through libpng with the
// transforms that Cairo's PNG reading asks for, so that whatever the drawing
// would refuse is refused here, and named (Cairo calls every damaged PNG
// "out of memory"). The files are decoded side by side, one thread a core.

#include "runtime/asset_decoder.h"

namespace rt::device {

class DesktopAssetDecoder final : public AssetDecoder {
public:
    Result<DecodedSound> decodeSound(const std::string& file, double atMostSeconds) const override;
    Result<DecodedPicture> decodePicture(const std::string& file) const override;
    void forEach(std::size_t count, const std::function<void(std::size_t)>& job) const override;
};

}  // namespace rt::device
