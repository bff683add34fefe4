#pragma once
// The browser's image decoder. The wasm has no PNG decoder of its own yet:
// a picture is refused with one line, once, and drawn as nothing (the
// default course has none).

#include "runtime/image_decoder.h"

namespace rt::web {

class WebImageDecoder final : public ImageDecoder {
public:
    Result<Image> decode(const std::string& path) override;
};

}  // namespace rt::web
