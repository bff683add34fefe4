#pragma once
// The look every panel shares: the veil that sets the home screen back while
// the panel is open and takes the taps meant for what it covers (see
// layout::kVeilHoles). A panel clip lies at layout::kPanelRegion, so the
// veil is placed back by that region's corner to cover the stage.

#include <algorithm>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "tools/draw.h"
#include "tools/layout.h"
#include "tools/package_writer.h"
#include "tools/palette.h"

namespace build::panel {

// The stage less the holes, as rectangles: one band between each pair of
// neighbouring hole edges, cut where a hole crosses it.
inline std::vector<layout::Region> around(std::span<const layout::Region> holes) {
    std::set<double> edges{0, layout::kStageHeight};
    for (const layout::Region& h : holes) {
        edges.insert(std::clamp(h.y, 0.0, layout::kStageHeight));
        edges.insert(std::clamp(h.y + h.height, 0.0, layout::kStageHeight));
    }
    std::vector<layout::Region> pieces;
    for (auto top = edges.begin(), bottom = std::next(top); bottom != edges.end(); ++top, ++bottom) {
        std::vector<std::pair<double, double>> cuts;
        for (const layout::Region& h : holes)
            if (h.y <= *top && h.y + h.height >= *bottom) cuts.emplace_back(h.x, h.x + h.width);
        std::sort(cuts.begin(), cuts.end());
        double x = 0;
        for (const auto& [from, to] : cuts) {
            if (from > x) pieces.push_back({x, *top, from - x, *bottom - *top});
            x = std::max(x, to);
        }
        if (x < layout::kStageWidth) pieces.push_back({x, *top, layout::kStageWidth - x, *bottom - *top});
    }
    return pieces;
}

// The veil for a set of holes, made once under `name`: a clip of one frame
// holding one rectangle a piece, since a tap hits a shape anywhere in its
// bounding box.
inline std::string veil(PackageWriter& out, const std::string& name, std::span<const layout::Region> holes) {
    if (!out.has(name)) {
        constexpr rt::Rgba kVeil = draw::rgb(0x0f1a2b, 150);
        ClipRef clip = out.clip(name, 1);
        int n = 0;
        for (const layout::Region& r : around(holes)) {
            const std::string piece = name + "_" + std::to_string(++n);
            out.shape(piece, {draw::rect(0, 0, r.width, r.height, kVeil)});
            clip.place(draw::at(piece, 1, 1, r.x, r.y));
        }
    }
    return name;
}

// The veil on a panel's frames: fading in over its opening run (from
// `openingFirst`), whole from `openFirst` to `openLast`, fading out over its
// closing run (to `closingLast`). It takes taps from the first frame on.
inline void placeVeil(ClipRef& panel, const std::string& symbol, int openingFirst, int openFirst, int openLast,
                      int closingLast) {
    const double x = -layout::kPanelRegion.x, y = -layout::kPanelRegion.y;
    if (openingFirst < openFirst) panel.place(draw::moving(draw::at(symbol, openingFirst, openFirst - 1, x, y), 0, 0, 0.2, 1));
    panel.place(draw::at(symbol, openFirst, openLast, x, y));
    if (openLast < closingLast) {
        rt::Placement fading = draw::at(symbol, openLast + 1, closingLast, x, y);
        rt::Transform2D end = fading.transform;
        end.alpha = 0;
        fading.tweenTo = end;
        panel.place(fading);
    }
}

}  // namespace build::panel
