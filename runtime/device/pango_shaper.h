#pragma once
// The desktop's text shaper: Pango, with unhinted metrics, so that a text
// measures the same at every scale and one layout serves every window size.
// The Cairo canvas draws its runs with the same Pango layouts.

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "runtime/text_shaper.h"

typedef struct _PangoLayout PangoLayout;

namespace rt::device {

class PangoShaper final : public TextShaper {
public:
    PangoShaper();
    ~PangoShaper() override;
    PangoShaper(const PangoShaper&) = delete;
    PangoShaper& operator=(const PangoShaper&) = delete;

    FontMetrics metrics(const Font& font) override;
    double width(const Font& font, std::string_view text) override;
    std::vector<double> caretPositions(const Font& font, std::string_view text) override;

    // The layout of `text` on one line in `font`, kept while the shaper
    // lives (a bounded number of them).
    PangoLayout* layout(const Font& font, std::string_view text);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace rt::device
