#pragma once
// The pictures decoded for drawing, on every platform: a PNG read by libpng
// as Cairo's PNG reading reads it (png_reading.h), premultiplied into the
// Image's words as Cairo premultiplies, so that a picture gives the same
// pixels on the desktop and in the browser. A damaged one is refused in
// libpng's words, not as "out of memory".

#include "runtime/image_decoder.h"

namespace rt::png {

class PngImageDecoder final : public ImageDecoder {
public:
    Result<Image> decode(const std::string& path) override;
};

}  // namespace rt::png
