#pragma once
// The part menu's one part button `partg`, for part 1. It plays a 140-frame
// intro and rests closed on "g1" (141); a click plays it on, and frame 142
// opens `stageg1`; it plays its opening animation and rests open on "g2"
// (150), where its close control `closeg` comes alive. A click while open
// plays it into 151, which sends it straight back to "g2": the part stays
// open. The close control sends it to "g3" (152), which closes `stageg1`;
// it plays its closing animation and frame 160 sends it back to "g1".
//
// Any click on the part button counts, on its face `but6` and the face's
// `button_6` as well: the click reaches partg after them.
//
// Frame actions of partg:
//   141 "g1"  `grammar.partRest`     stop (closed)
//   142       `grammar.partOpening`  stageg1 goes to "g1" and plays
//   150 "g2"  `grammar.partOpen`     closeg gets its handlers; stop (open)
//   151       `grammar.partHold`     back to "g2", stopped
//   152 "g3"  `grammar.partClosing`  stageg1 goes to "g2" and plays
//   160       `grammar.partReturn`   to "g1", stopped
// and of but6:
//   36        `grammar.faceRest`     stop; button_6 gets its hover handlers
//
// `bu6` inside but6 is the face's hover animation, without actions: the
// pointer over button_6 or closeg sends it to "b41", playing, the pointer out
// to "b42", playing.

#include <array>
#include <string_view>

#include "grammar/names.h"
#include "runtime/action_registry.h"

namespace rt {
class Clip;
class Stage;
}  // namespace rt

namespace grammar {

// Part buttons 5 down to 1 that a menu of several parts would hold beside
// partg. Closing a part closes any of them that stands open; the menu holds
// none, so the close passes over them.
inline constexpr std::array<std::string_view, 5> kFurtherPartButtons{
    "grammar.grammer.partg5", "grammar.grammer.partg4", "grammar.grammer.partg3",
    "grammar.grammer.partg2", "grammar.grammer.partg1",
};

// Gives the part button its click handler: it plays on from where it stands.
// Called by grammer's frame 2.
void wirePartButton(rt::Stage& stage);

// The close control's click: the part button goes to "g3" and plays, then
// each further part button resting on "g2" does the same.
void closePart(rt::Stage& stage);

void partRest(rt::Clip& button, const rt::FrameAction& action);
void partOpening(rt::Clip& button, const rt::FrameAction& action);
void partOpen(rt::Clip& button, const rt::FrameAction& action);
void partHold(rt::Clip& button, const rt::FrameAction& action);
void partClosing(rt::Clip& button, const rt::FrameAction& action);
void partReturn(rt::Clip& button, const rt::FrameAction& action);
void faceRest(rt::Clip& face, const rt::FrameAction& action);

}  // namespace grammar
