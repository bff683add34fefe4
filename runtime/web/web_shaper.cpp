/*
 * Measures text through the page's JavaScript and keeps the answers in two maps, one for font
 * metrics and one for caret positions. A lookup crosses into JavaScript only when its font, or its
 * font and text, is not held. Widths and caret lists both come from the same kept run, so they
 * agree.
 */
#include "runtime/web/web_shaper.h"

#include <algorithm>

// The JavaScript side (web_canvas.js).
extern "C" {
void web_shaper_metrics(const char* family, double size, int bold, double* out);
void web_shaper_carets(const char* family, double size, int bold, const char* text, int bytes, double* out);
}

namespace rt::web {

namespace {
constexpr std::size_t kRunsKept = 4096;
}  // namespace

FontMetrics WebShaper::metrics(const Font& font) {
    auto key = std::make_tuple(font.family, font.size, font.bold);
    auto it = metrics_.find(key);
    if (it != metrics_.end()) return it->second;
    double out[2] = {0, 0};
    web_shaper_metrics(font.family.c_str(), font.size, font.bold, out);
    ++measured_;
    FontMetrics m{std::max(0.0, out[0]), std::max(0.0, out[1])};
    metrics_.emplace(key, m);
    return m;
}

const std::vector<double>& WebShaper::carets(const Font& font, std::string_view text) {
    Key key{font.family, font.size, font.bold, std::string(text)};
    auto it = carets_.find(key);
    if (it != carets_.end()) return it->second;
    // The whole map is emptied when full, so a reference returned earlier may dangle after the
    // next call; both callers copy what they need at once.
    if (carets_.size() >= kRunsKept) carets_.clear();
    // One position per byte offset plus the end: "ab" gets three, and empty text still has one for
    // `back()`.
    std::vector<double> xs(text.size() + 1, 0);
    web_shaper_carets(font.family.c_str(), font.size, font.bold, text.data(), static_cast<int>(text.size()),
                      xs.data());
    ++measured_;
    // The positions never fall (a byte the page could not read stands
    // where the character before it does).
    double last = 0;
    for (double& x : xs) {
        // Written as a negated test so that NaN is replaced too: 0, 5, 3, 9 becomes 0, 5, 5, 9.
        if (!(x >= last)) x = last;
        last = x;
    }
    return carets_.emplace(std::move(key), std::move(xs)).first->second;
}

double WebShaper::width(const Font& font, std::string_view text) { return carets(font, text).back(); }

std::vector<double> WebShaper::caretPositions(const Font& font, std::string_view text) { return carets(font, text); }

}  // namespace rt::web
