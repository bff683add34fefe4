#pragma once
// The colours the course is drawn in, shared by the home screen, the
// practice panels and the grammar section so that they match. Every text
// reads on what it is drawn on at 4.5:1, and every control's icon, words or
// edge on its face at 3:1: tests/looks measures it on the drawn screens.

#include "runtime/color_transform.h"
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
inline constexpr rt::Rgba kAccent = draw::rgb(0xf29e38);  // rules and marks, never behind text

// A control's face in its three looks.
struct Face {
    rt::Rgba up, over, down;
};

// A control on the bottom bar.
inline constexpr Face kBarFace{draw::rgb(0x3a6aa8), draw::rgb(0x4f84cc), draw::rgb(0x17365f)};

// A control that stands on a card.
inline constexpr Face kCardFace{draw::rgb(0x2f5d9b), draw::rgb(0x3f75c2), draw::rgb(0x1e406f)};
// The launcher tiles, each with its white caption and icon.
inline constexpr rt::Rgba kGrammarTileFace = draw::rgb(0x3d63b8);
// An orange that white words read on, for what must be pressed to begin.
inline constexpr rt::Rgba kWarmFace = draw::rgb(0xa85a00);
inline constexpr rt::Rgba kQuizTileFace = kWarmFace;
inline constexpr rt::Rgba kVocabularyTileFace = draw::rgb(0x1f7a57);
inline constexpr rt::Rgba kRecorderTileFace = draw::rgb(0xb03a55);
inline constexpr rt::Rgba kExitFace = draw::rgb(0xc8414f);
// A lesson button of the lesson menu: its face and edge on the card.
inline constexpr rt::Rgba kLessonFace = draw::rgb(0xeef3fb);
inline constexpr rt::Rgba kLessonEdge = draw::rgb(0x6f86a8);

// A grammar slide: the band behind an example, and the words that change in
// reported speech, marked in bold in this colour on the card and the band.
inline constexpr rt::Rgba kExampleBand = draw::rgb(0xeef3fa);
inline constexpr rt::Rgba kChangedWord = draw::rgb(0xa33b00);

// The lesson text. txtcon's colour transform recolours every pixel it draws,
// and the palette's rows multiply the text's own colour: this colour is
// chosen so that it and its three recolourings are four colours told apart
// at a glance, each reading on the near-black line card.
inline constexpr rt::Rgba kLineText = draw::rgb(0xc3cda0);
inline constexpr rt::Rgba kLineCard = draw::rgb(0x080c14);

// The colour a row of the text palette gives the lesson text: what its
// swatch shows.
inline rt::Rgba recoloured(const rt::Rgba& c, const rt::ColorTransform& t) {
    return rt::Rgba{rt::ColorTransform::channel(c.r, t.redMultiplier, t.redOffset),
                    rt::ColorTransform::channel(c.g, t.greenMultiplier, t.greenOffset),
                    rt::ColorTransform::channel(c.b, t.blueMultiplier, t.blueOffset), c.a};
}

}  // namespace build::palette
