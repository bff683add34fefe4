#pragma once
// The lesson text's colour (a palette of three swatches behind a toggle) and
// its visibility. Nothing here is stored: each run starts from the content's
// own colours and a visible text.

#include <string_view>

#include "runtime/color_transform.h"

namespace rt {
class Stage;
}

namespace shell {

// A pick replaces all eight numbers of `txtcon`'s colour transform; picks
// never combine. The blue swatch's red multiplier is taken as it stands: the
// drawn value is clamped to 0..255, so any red above 0 is driven to 255.
inline constexpr rt::ColorTransform kOrangeRow{0.996, 0.478, 0.082, 1, 0, 0, 0, 0};
inline constexpr rt::ColorTransform kBlueRow{16711680, 1, 1, 1, 0, 0, 0, 0};
inline constexpr rt::ColorTransform kWhiteRow{10, 10, 10, 1, 0, 0, 0, 0};

enum class TextControl {
    Palette,     // color: shows or hides the three swatches as one
    Orange,      // orangecolor
    Blue,        // bluecolor
    White,       // witecolor
    TextToggle,  // s1a: shows or hides txtcon
};

std::string_view instanceName(TextControl control);

// Attaches the control's click handler (looked up from the root; a control
// that is not on stage is left alone).
void wireTextControl(rt::Stage& stage, TextControl control);

}  // namespace shell
