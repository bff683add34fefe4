// The course's colours: every pair that must read apart does, and the text
// palette gives four lesson-text colours told apart at a glance, each drawn
// as its swatch shows it.
//
// Contrast is the WCAG ratio of relative luminances: 4.5:1 for text, 3:1 for
// a control's edge or icon. "Told apart at a glance" is a CIEDE2000
// difference of at least 15 (about 6 times a just noticeable difference),
// computed by Little CMS from sRGB.

#include <gtest/gtest.h>

#include <lcms2.h>

#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <string>

#include "looks_fixture.h"
#include "shell/text_settings.h"
#include "tools/palette.h"

namespace {

namespace P = build::palette;

constexpr double kGlance = 15;

double linear(std::uint8_t c) {
    const double v = c / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}
double luminance(const rt::Rgba& c) { return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b); }
double contrast(const rt::Rgba& a, const rt::Rgba& b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// CIEDE2000 between two sRGB colours, through Little CMS's Lab (D50).
double difference(const rt::Rgba& a, const rt::Rgba& b) {
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    cmsHTRANSFORM toLab = cmsCreateTransform(srgb, TYPE_RGB_8, lab, TYPE_Lab_DBL, INTENT_PERCEPTUAL, 0);
    const std::uint8_t pixels[6] = {a.r, a.g, a.b, b.r, b.g, b.b};
    cmsCIELab out[2];
    cmsDoTransform(toLab, pixels, out, 2);
    cmsDeleteTransform(toLab);
    cmsCloseProfile(lab);
    cmsCloseProfile(srgb);
    return cmsCIE2000DeltaE(&out[0], &out[1], 1, 1, 1);
}

std::string text(const rt::Rgba& c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

TEST(Palette, EveryPairReadsApart) {
    for (const P::Pair& pair : P::kPairs) {
        SCOPED_TRACE(std::string(pair.what));
        EXPECT_GE(contrast(pair.front, pair.back), pair.minimum) << text(pair.front) << " on " << text(pair.back);
    }
}

// The measures can fail: near colours and a pale text are caught.
TEST(Palette, TheMeasuresSeeColoursTooClose) {
    EXPECT_LT(difference(build::draw::rgb(0xfe7a15), build::draw::rgb(0xf47818)), kGlance);
    EXPECT_GT(difference(build::draw::rgb(0xfe7a15), build::draw::rgb(0x2f6fe0)), kGlance);
    EXPECT_LT(contrast(P::kWhite, build::draw::rgb(0xd9822b)), 4.5);
    EXPECT_NEAR(contrast(P::kWhite, build::draw::rgb(0x000000)), 21, 1e-9);
}

const std::array<rt::ColorTransform, 4>& looks() {
    static const std::array<rt::ColorTransform, 4> all{rt::ColorTransform{}, shell::kOrangeRow, shell::kBlueRow,
                                                      shell::kWhiteRow};
    return all;
}
const char* lookName(std::size_t k) {
    static const char* names[] = {"neutral", "orangecolor", "bluecolor", "witecolor"};
    return names[k];
}

TEST(Palette, TheLessonTextTakesFourColoursToldApartEachReadingOnItsCard) {
    std::array<rt::Rgba, 4> colours;
    for (std::size_t k = 0; k < looks().size(); ++k) {
        colours[k] = P::recoloured(P::kLineText, looks()[k]);
        EXPECT_GE(contrast(colours[k], P::kLineCard), 4.5) << lookName(k) << " " << text(colours[k]);
    }
    for (std::size_t i = 0; i < colours.size(); ++i)
        for (std::size_t j = i + 1; j < colours.size(); ++j)
            EXPECT_GE(difference(colours[i], colours[j]), kGlance) << lookName(i) << " and " << lookName(j);
}

// From the drawing itself: the lesson text's colour in each look, taken from
// a picture of the stage, is its own and matches the swatch that gives it.
class DrawnPalette : public looks_test::HomeRun {
protected:
    void SetUp() override {
        openHome();
        if (HasFatalFailure()) return;
        click("puseb");
        click("color");
    }
    // The commonest colour in the lesson text's box other than its card's:
    // the text's own, where its strokes are solid.
    static rt::Rgba textColour(const looks_test::Picture& picture) {
        std::map<std::uint32_t, int> counts;
        for (int y = 470; y < 580; ++y)
            for (int x = 350; x < 930; ++x) {
                const rt::Rgba c = picture.at(x, y);
                if (c.r == P::kLineCard.r && c.g == P::kLineCard.g && c.b == P::kLineCard.b) continue;
                ++counts[(std::uint32_t(c.r) << 16) | (std::uint32_t(c.g) << 8) | c.b];
            }
        std::uint32_t best = 0;
        int most = 0;
        for (const auto& [colour, n] : counts)
            if (n > most) most = n, best = colour;
        return build::draw::rgb(best);
    }
    rt::Rgba centreColour(const looks_test::Picture& picture, std::string_view path) {
        double x, y;
        centreOf(path, x, y);
        return picture.at(int(x), int(y));
    }
};

TEST_F(DrawnPalette, EachLookDrawsTheTextInItsOwnColourAndItsSwatchShowsIt) {
    std::array<rt::Rgba, 4> drawn;
    const char* swatches[] = {nullptr, "orangecolor", "bluecolor", "witecolor"};
    for (std::size_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(lookName(k));
        if (swatches[k]) click(swatches[k]);
        const looks_test::Picture picture = this->picture();
        drawn[k] = textColour(picture);
        EXPECT_LE(difference(drawn[k], P::recoloured(P::kLineText, looks()[k])), 1.0) << text(drawn[k]);
        if (swatches[k]) {
            const rt::Rgba swatch = centreColour(picture, swatches[k]);
            EXPECT_LE(difference(drawn[k], swatch), 1.0) << "text " << text(drawn[k]) << ", swatch " << text(swatch);
        }
    }
    for (std::size_t i = 0; i < 4; ++i)
        for (std::size_t j = i + 1; j < 4; ++j)
            EXPECT_GE(difference(drawn[i], drawn[j]), kGlance) << lookName(i) << " and " << lookName(j);
}

}  // namespace
