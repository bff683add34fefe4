#pragma once
// A package's PNG picture decoded whole once, one row held at a time, by
// libpng with the transforms that Cairo's PNG reading asks for (to 8-bit
// RGBA), so that whatever the drawing would refuse is refused here, and
// named in libpng's words: Cairo calls every damaged PNG "out of memory".
// Every platform's load-time check calls this: the desktop against the
// system's libpng, the browser against libpng and zlib compiled into the
// wasm from the same Debian sources. No platform header in it.

#include <string>

#include "runtime/asset_decoder.h"
#include "runtime/result.h"

namespace rt::png {

// Decodes every row of FILE and the chunks after the image, to the end
// chunk with its checksums. An error is libpng's own message ("IDAT: CRC
// error"), or says that the file cannot be read.
Result<DecodedPicture> decodePicture(const std::string& file);

}  // namespace rt::png
