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
#include <utility>
#include <vector>
#include <algorithm>
#include <string>

#include "looks_fixture.h"
#include "screens.h"
#include "shell/names.h"
#include "shell/text_settings.h"
#include "tools/layout.h"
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

// The colours of one box of a picture, commonest first.
std::vector<std::pair<std::uint32_t, int>> coloursIn(const looks_test::Picture& picture, const rt::Rect& box) {
    std::map<std::uint32_t, int> counts;
    const int x0 = std::max(0, int(std::ceil(box.x))), y0 = std::max(0, int(std::ceil(box.y)));
    const int x1 = std::min(picture.width(), int(box.x + box.width)), y1 = std::min(picture.height(), int(box.y + box.height));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const rt::Rgba c = picture.at(x, y);
            ++counts[(std::uint32_t(c.r) << 16) | (std::uint32_t(c.g) << 8) | c.b];
        }
    std::vector<std::pair<std::uint32_t, int>> sorted(counts.begin(), counts.end());
    std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    return sorted;
}

// Whether a colour is drawn in a box at all: a text covered by what lies
// over it is not.
bool drawnIn(const looks_test::Picture& picture, const rt::Rect& box, const rt::Rgba& ink) {
    const int x0 = std::max(0, int(std::ceil(box.x))), y0 = std::max(0, int(std::ceil(box.y)));
    const int x1 = std::min(picture.width(), int(box.x + box.width)), y1 = std::min(picture.height(), int(box.y + box.height));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const rt::Rgba c = picture.at(x, y);
            if (std::abs(c.r - ink.r) + std::abs(c.g - ink.g) + std::abs(c.b - ink.b) <= 6) return true;
        }
    return false;
}

// The colour just outside a box: what a control stands on.
std::uint32_t groundAround(const looks_test::Picture& picture, const rt::Rect& box) {
    std::map<std::uint32_t, int> counts;
    auto add = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= picture.width() || y >= picture.height()) return;
        const rt::Rgba c = picture.at(x, y);
        ++counts[(std::uint32_t(c.r) << 16) | (std::uint32_t(c.g) << 8) | c.b];
    };
    const int left = int(std::floor(box.x)) - 3, right = int(std::ceil(box.x + box.width)) + 2;
    const int top = int(std::floor(box.y)) - 3, bottom = int(std::ceil(box.y + box.height)) + 2;
    for (int x = left; x <= right; ++x) add(x, top), add(x, bottom);
    for (int y = top; y <= bottom; ++y) add(left, y), add(right, y);
    std::uint32_t best = 0;
    int most = -1;
    for (const auto& [colour, n] : counts)
        if (n > most) most = n, best = colour;
    return best;
}

// The swatches show the lesson text's colours: each is its own colour sample,
// read against the card it stands on.
bool isSwatch(const rt::DisplayObject& o) {
    return o.name() == shell::kOrangeSwatch || o.name() == shell::kBlueSwatch || o.name() == shell::kWhiteSwatch;
}

// Every text drawn on every screen reads on what lies behind it (its box's
// commonest colour in the picture): 4.5:1. Every control's marks (its icon,
// its words, its edge: the commonest colour in its box that is neither its
// face nor what it stands on) read on its face: 3:1. The colours are the
// ones the drawing gives, so nothing is checked that is not drawn.
class DrawnContrast : public looks_test::ScreenTour {};

TEST_F(DrawnContrast, EveryTextAndIconReadsOnItsGround) {
    int texts = 0, controls = 0;
    tour([&](const std::string& screen, const std::vector<const rt::DisplayObject*>& parts) {
        SCOPED_TRACE(screen);
        const looks_test::Picture picture = this->picture();
        for (const rt::DisplayObject* part : parts)
            looks_test::forEachDrawn(*part, [&](const rt::DisplayObject& o) {
                if (!o.visibleOnStage()) return;
                const rt::Rect box = looks_test::stageBox(stage(), o);
                if (box.x + box.width <= 0 || box.y + box.height <= 0 || box.x >= picture.width() ||
                    box.y >= picture.height())
                    return;
                if (const rt::TextField* field = const_cast<rt::DisplayObject&>(o).asTextField()) {
                    if (field->text().empty() || o.colorTransform().alphaMultiplier < 1) return;
                    const auto colours = coloursIn(picture, box);
                    if (colours.empty()) return;
                    ++texts;
                    const rt::Rgba ground = build::draw::rgb(colours.front().first);
                    const rt::Rgba ink = P::recoloured(field->def().color, o.colorTransform());
                    if (!drawnIn(picture, box, ink)) return;  // covered by what lies over it
                    EXPECT_GE(contrast(ink, ground), 4.5)
                        << o.path() << " \"" << field->text().substr(0, 40) << "\": " << text(ink) << " on " << text(ground);
                }
                if (!looks_test::isControl(o) || const_cast<rt::DisplayObject&>(o).asTextField()) return;
                const auto colours = coloursIn(picture, box);
                if (colours.size() < 2) return;
                ++controls;
                const std::uint32_t ground = groundAround(picture, box);
                const rt::Rgba face = build::draw::rgb(colours.front().first);
                int all = 0;
                for (const auto& [c, n] : colours) all += n;
                for (std::size_t i = 1; i < colours.size(); ++i) {
                    if (colours[i].first == ground) continue;
                    if (colours[i].second * 100 < all * 2) break;  // no mark: a plain face
                    const rt::Rgba mark = build::draw::rgb(colours[i].first);
                    // A swatch is a sample of its colour: its edge is what
                    // must stand out, from the card.
                    const rt::Rgba behind = isSwatch(o) ? build::draw::rgb(ground) : face;
                    EXPECT_GE(contrast(mark, behind), 3.0) << o.path() << ": " << text(mark) << " on " << text(behind);
                    break;
                }
            });
    });
    EXPECT_GT(texts, 300);
    EXPECT_GT(controls, 40);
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
        const build::layout::Region& r = build::layout::kTxtconRegion;
        for (int y = int(r.y) + 40; y < int(r.y + r.height); ++y)
            for (int x = int(r.x) + 12; x < int(r.x + r.width); ++x) {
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
