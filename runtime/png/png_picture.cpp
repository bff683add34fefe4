/*
 * Decodes a PNG for its outcome alone: readPng writes the rows into a one-row scratch buffer, and
 * the caller gets the picture's description or the error.
 */
#include "runtime/png/png_picture.h"

#include <new>
#include <vector>

#include "runtime/png/png_reading.h"

namespace rt::png {

namespace {

// One row held, each row decoded over the last.
class OneRow final : public RowsOut {
public:
    bool begin(int width, int) override {
        try {
            row_.resize(static_cast<std::size_t>(width) * 4);
        } catch (const std::bad_alloc&) {
            return false;
        }
        return true;
    }
    // The row number is ignored, so passes of an interlaced picture overwrite one another.
    unsigned char* row(int) override { return row_.data(); }

private:
    std::vector<unsigned char> row_;
};

}  // namespace

Result<DecodedPicture> decodePicture(const std::string& file) {
    OneRow row;
    return readPng(file, row);
}

}  // namespace rt::png
