#pragma once
// The browser's text shaper: the canvas's own measureText, in the fonts the
// canvas draws with (web_canvas.js), kept: a font's metrics once, and the
// caret positions of a run of text while the shaper lives (a bounded number
// of runs), since the text layout asks again whenever a field's text changes.

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "runtime/text_shaper.h"

namespace rt::web {

class WebShaper final : public TextShaper {
public:
    FontMetrics metrics(const Font& font) override;
    double width(const Font& font, std::string_view text) override;
    std::vector<double> caretPositions(const Font& font, std::string_view text) override;

    // How many times the shaper measured in JavaScript (the rest were kept).
    int measured() const { return measured_; }

private:
    const std::vector<double>& carets(const Font& font, std::string_view text);

    using Key = std::tuple<std::string, double, bool, std::string>;
    std::map<std::tuple<std::string, double, bool>, FontMetrics> metrics_;
    std::map<Key, std::vector<double>, std::less<>> carets_;
    int measured_ = 0;
};

}  // namespace rt::web
