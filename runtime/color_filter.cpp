#include "runtime/color_filter.h"

#include <cstring>

namespace rt {

void applyColorTransform(std::uint8_t* pixels, int width, int height, int stride, const ColorTransform& c) {
    // A transparent pixel has no colour to speak of; it only becomes visible
    // when the alpha offset lifts it, and then shows the colour offsets.
    // One table per channel: 256 entries cost less than a multiply per pixel.
    std::uint8_t red[256], green[256], blue[256], alpha[256];
    for (int v = 0; v < 256; ++v) {
        auto u = static_cast<std::uint8_t>(v);
        red[v] = ColorTransform::channel(u, c.redMultiplier, c.redOffset);
        green[v] = ColorTransform::channel(u, c.greenMultiplier, c.greenOffset);
        blue[v] = ColorTransform::channel(u, c.blueMultiplier, c.blueOffset);
        alpha[v] = ColorTransform::channel(u, c.alphaMultiplier, c.alphaOffset);
    }
    const std::uint8_t liftedAlpha = alpha[0];
    for (int row = 0; row < height; ++row) {
        auto* line = pixels + static_cast<std::ptrdiff_t>(row) * stride;
        for (int col = 0; col < width; ++col) {
            std::uint32_t p;
            std::memcpy(&p, line + col * 4, 4);
            std::uint32_t a = p >> 24;
            if (a == 0 && liftedAlpha == 0) continue;
            std::uint32_t r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
            if (a != 0 && a != 255) {
                r = (r * 255 + a / 2) / a;
                g = (g * 255 + a / 2) / a;
                b = (b * 255 + a / 2) / a;
                if (r > 255) r = 255;
                if (g > 255) g = 255;
                if (b > 255) b = 255;
            }
            std::uint32_t na = alpha[a], nr = red[r], ng = green[g], nb = blue[b];
            if (na != 255) {
                nr = (nr * na + 127) / 255;
                ng = (ng * na + 127) / 255;
                nb = (nb * na + 127) / 255;
            }
            p = (na << 24) | (nr << 16) | (ng << 8) | nb;
            std::memcpy(line + col * 4, &p, 4);
        }
    }
}

}  // namespace rt
