#pragma once
// The desktop's picture decoder: PNG by Cairo.

#include "runtime/image_decoder.h"

namespace rt::device {

class CairoImageDecoder final : public ImageDecoder {
public:
    Result<Image> decode(const std::string& path) override;
};

}  // namespace rt::device
