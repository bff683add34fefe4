#pragma once
// The colours the course is drawn in, shared by the home screen, the
// practice panels and the grammar section so that they match.

#include "runtime/library.h"
#include "tools/draw.h"

namespace build::palette {

inline constexpr rt::Rgba kBackdrop = draw::rgb(0xe8eef6);  // the sheet the cards lie on
inline constexpr rt::Rgba kCard = draw::rgb(0xffffff);
inline constexpr rt::Rgba kCardEdge = draw::rgb(0xc9d3e1);
inline constexpr rt::Rgba kBar = draw::rgb(0x21406b);  // the header and bottom bars
inline constexpr rt::Rgba kInk = draw::rgb(0x1c2f4a);
inline constexpr rt::Rgba kSoftInk = draw::rgb(0x4a5b75);
inline constexpr rt::Rgba kWhite = draw::rgb(0xffffff);
inline constexpr rt::Rgba kAccent = draw::rgb(0xf29e38);

// A control's face in its three looks.
struct Face {
    rt::Rgba up, over, down;
};

// A control on the bottom bar.
inline constexpr Face kBarFace{draw::rgb(0x3a6aa8), draw::rgb(0x4f84cc), draw::rgb(0x17365f)};

// A control that stands on a card.
inline constexpr Face kCardFace{draw::rgb(0x2f5d9b), draw::rgb(0x3f75c2), draw::rgb(0x1e406f)};

}  // namespace build::palette
