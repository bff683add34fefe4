#include "runtime/png/png_image_decoder.h"

#include <cstdint>
#include <limits>
#include <new>

#include "runtime/png/png_reading.h"

namespace rt::png {

namespace {

// The rows straight into the Image's words, as bytes; made into words
// when the reading is done.
class WholeImage final : public RowsOut {
public:
    explicit WholeImage(Image& image) : image_(image) {}
    bool begin(int width, int height) override {
        const std::uint64_t pixels = std::uint64_t(width) * std::uint64_t(height);
        if (pixels > image_.pixels.max_size() || pixels > std::numeric_limits<std::size_t>::max() / 4) return false;
        try {
            image_.pixels.assign(static_cast<std::size_t>(pixels), 0);
        } catch (const std::bad_alloc&) {
            return false;
        }
        image_.width = width;
        image_.height = height;
        return true;
    }
    unsigned char* row(int y) override {
        return reinterpret_cast<unsigned char*>(image_.pixels.data() + std::size_t(y) * std::size_t(image_.width));
    }

private:
    Image& image_;
};

// Cairo's rounding of a colour times alpha, over 255.
std::uint32_t multiplied(std::uint32_t alpha, std::uint32_t colour) {
    const std::uint32_t product = alpha * colour + 0x80;
    return (product + (product >> 8)) >> 8;
}

}  // namespace

Result<Image> PngImageDecoder::decode(const std::string& path) {
    Image image;
    WholeImage rows(image);
    Result<DecodedPicture> read = readPng(path, rows);
    if (!read) return read.error();
    // Each pixel's RGBA bytes into one word: alpha on top, then the
    // colours times alpha; a clear pixel is all zero.
    for (std::uint32_t& pixel : image.pixels) {
        const auto* rgba = reinterpret_cast<const unsigned char*>(&pixel);
        const std::uint32_t red = rgba[0], green = rgba[1], blue = rgba[2], alpha = rgba[3];
        if (alpha == 0)
            pixel = 0;
        else if (alpha == 0xFF)
            pixel = 0xFF000000u | red << 16 | green << 8 | blue;
        else
            pixel = alpha << 24 | multiplied(alpha, red) << 16 | multiplied(alpha, green) << 8 | multiplied(alpha, blue);
    }
    return image;
}

}  // namespace rt::png
