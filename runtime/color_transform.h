#pragma once
// The eight-number colour transform: for each channel a multiplier and an
// offset. drawn = clamp(value * multiplier + offset, 0, 255).

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace rt {

struct ColorTransform {
    double redMultiplier = 1, greenMultiplier = 1, blueMultiplier = 1, alphaMultiplier = 1;
    double redOffset = 0, greenOffset = 0, blueOffset = 0, alphaOffset = 0;

    bool operator==(const ColorTransform&) const = default;
    bool isIdentity() const { return *this == ColorTransform{}; }

    // rm, gm, bm, am, ro, go, bo, ao: the order course-sim prints.
    std::array<double, 8> numbers() const {
        return {redMultiplier, greenMultiplier, blueMultiplier, alphaMultiplier,
                redOffset,     greenOffset,     blueOffset,     alphaOffset};
    }

    static std::uint8_t channel(std::uint8_t value, double multiplier, double offset) {
        double v = value * multiplier + offset;
        if (!(v >= 0)) return 0;  // also catches NaN
        if (v >= 255) return 255;
        return static_cast<std::uint8_t>(std::lround(v));
    }

    // A parent's transform applied after a child's: the child's result is fed
    // through the parent's numbers.
    ColorTransform then(const ColorTransform& outer) const {
        ColorTransform c;
        c.redMultiplier = redMultiplier * outer.redMultiplier;
        c.greenMultiplier = greenMultiplier * outer.greenMultiplier;
        c.blueMultiplier = blueMultiplier * outer.blueMultiplier;
        c.alphaMultiplier = alphaMultiplier * outer.alphaMultiplier;
        c.redOffset = redOffset * outer.redMultiplier + outer.redOffset;
        c.greenOffset = greenOffset * outer.greenMultiplier + outer.greenOffset;
        c.blueOffset = blueOffset * outer.blueMultiplier + outer.blueOffset;
        c.alphaOffset = alphaOffset * outer.alphaMultiplier + outer.alphaOffset;
        return c;
    }
};

}  // namespace rt
