#pragma once
// Decoding a picture file of the package into an Image. The desktop and the
// browser decode PNG with libpng as Cairo's PNG reading does
// (png/png_image_decoder.h); headless runs are given images made in memory.

#include <string>

#include "runtime/image.h"
#include "runtime/result.h"

namespace rt {

class ImageDecoder {
public:
    virtual ~ImageDecoder() = default;
    // An error saying what is wrong with the file when it cannot be read as
    // a picture.
    virtual Result<Image> decode(const std::string& path) = 0;
};

}  // namespace rt
