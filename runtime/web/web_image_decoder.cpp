#include "runtime/web/web_image_decoder.h"

#include <cstdint>
#include <new>
#include <vector>

#include "runtime/png/png_picture.h"

namespace rt::web {

namespace {

// The most pixels a picture may have here (256 MiB of them decoded).
constexpr std::size_t kMostPixels = std::size_t(64) << 20;

class Rows final : public png::PictureRows {
public:
    bool begin(int width, int height) override {
        std::size_t pixels = std::size_t(width) * std::size_t(height);
        if (width <= 0 || height <= 0 || pixels > kMostPixels) return false;
        width_ = width;
        rgba.resize(pixels * 4);  // never throws here: a failed allocation aborts the module
        return true;
    }
    unsigned char* row(int y) override { return rgba.data() + std::size_t(y) * std::size_t(width_) * 4; }
    std::vector<unsigned char> rgba;

private:
    int width_ = 0;
};

}  // namespace

Result<Image> WebImageDecoder::decode(const std::string& path) {
    Rows rows;
    Result<DecodedPicture> decoded = png::decodePicture(path, &rows);
    if (!decoded) return decoded.error();
    Image image;
    image.width = decoded.value().width;
    image.height = decoded.value().height;
    image.pixels.resize(std::size_t(image.width) * std::size_t(image.height));
    const unsigned char* p = rows.rgba.data();
    for (std::uint32_t& word : image.pixels) {
        std::uint32_t a = p[3];
        auto premultiplied = [a](std::uint32_t v) { return (v * a + 127) / 255; };
        word = a << 24 | premultiplied(p[0]) << 16 | premultiplied(p[1]) << 8 | premultiplied(p[2]);
        p += 4;
    }
    return image;
}

}  // namespace rt::web
