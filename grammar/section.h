#pragma once
// The grammar section. `grammar` on the root holds three clips side by side:
// `grammer`, the section content; `Gsoundg`, the eight narration clips; and
// `grammarbackground`, the backdrop. grammer's frame 1 is the closed state
// and shows nothing; the launcher `a1` sends it to frame 2, playing, and its
// open run to frame 365 brings in the part menu, the stages and the exit
// holder, each new, from its own frame 1.
//
// The narration clips and the backdrop stay when grammer goes back to frame
// 1, so every way out of a part or of the section rewinds the narration
// itself.
//
// Frame actions:
//   grammer 1        `grammar.sectionRest`     stop (closed)
//   grammer 2        `grammar.sectionOpening`  the part button gets its click handler
//   grammer 365      `grammar.sectionOpen`     stop (open)
//   exit holder 43   `grammar.exitLive`        exitg comes alive; the backdrop shows
//   exit holder 52   `grammar.exitRest`        stop
//
// The exit holder runs once per opening: frames 1 to 42 bring the exit in,
// 43 makes it live, 52 is its rest. A click on exitg before then does
// nothing.

#include <string_view>

#include "grammar/names.h"
#include "runtime/action_registry.h"

namespace rt {
class Clip;
class Stage;
}  // namespace rt

namespace grammar {

// The eight narration clips each go to frame 1 and stop, in the order l1,
// l2, l3, l4p1, l4p2, l4p3, l5, l6. The decks stay where they stand. A clip
// that is not there ends the rewind: the ones after it are not visited.
void rewindGrammarNarration(rt::Stage& stage);

// The exit's click: rewind grammar narration; the backdrop goes to frame 2
// and plays, taking itself away; grammer goes to frame 1 and stops, so the
// part menu, the stages and the exit holder leave and the home screen shows
// again. The lesson narration stays as the launcher left it.
void leaveSection(rt::Stage& stage);

void sectionRest(rt::Clip& section, const rt::FrameAction& action);
void sectionOpening(rt::Clip& section, const rt::FrameAction& action);
void sectionOpen(rt::Clip& section, const rt::FrameAction& action);
void exitLive(rt::Clip& holder, const rt::FrameAction& action);
void exitRest(rt::Clip& holder, const rt::FrameAction& action);

}  // namespace grammar
