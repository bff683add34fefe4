/*
 * Refuses every picture with the same error, ignoring the path.
 */
#include "runtime/web/web_image_decoder.h"

namespace rt::web {

Result<Image> WebImageDecoder::decode(const std::string&) {
    return Error{"the browser edition cannot decode pictures yet"};
}

}  // namespace rt::web
