#pragma once
// A decoded picture: 32-bit words in the machine's byte order, alpha in the
// top byte, then red, green and blue, colours premultiplied by alpha (the
// layout Cairo and the host's colour filter use). Row after row, no gaps.

#include <cstdint>
#include <vector>

namespace rt {

struct Image {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    bool empty() const { return width <= 0 || height <= 0; }
};

}  // namespace rt
