#pragma once
// libpng's reading of one PNG file, shared by the load-time check
// (png_picture.h) and the drawing's decoder (png_image_decoder.h): the
// transforms Cairo's PNG reading sets (to 8-bit RGBA, straight alpha), and
// a fault in libpng's own words ("IDAT: CRC error").

#include <string>

#include "runtime/asset_decoder.h"
#include "runtime/result.h"

namespace rt::png {

// Where the decoded rows go.
class RowsOut {
public:
    virtual ~RowsOut() = default;
    // Once the size is known, before any row. False when the memory for
    // the rows cannot be had.
    virtual bool begin(int width, int height) = 0;
    // Where row Y goes: width * 4 bytes, red, green, blue, alpha. An
    // interlaced picture comes in seven passes over the same rows, each
    // pass filling in its pixels around the earlier ones' that it finds
    // there.
    virtual unsigned char* row(int y) = 0;
};

// Decodes every row of FILE into OUT, then the chunks after the image to
// the end chunk, their checksums too. An error says what is wrong.
Result<DecodedPicture> readPng(const std::string& file, RowsOut& out);

}  // namespace rt::png
