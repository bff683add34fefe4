#pragma once
// The browser's image decoder: libpng compiled into the wasm (the pictures'
// check at load, runtime/png/), into the premultiplied words the canvas
// takes (image.h), as Cairo decodes them on the desktop.

#include "runtime/image_decoder.h"

namespace rt::web {

class WebImageDecoder final : public ImageDecoder {
public:
    Result<Image> decode(const std::string& path) override;
};

}  // namespace rt::web
