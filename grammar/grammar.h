#pragma once
// Installs the grammar subsystem: binds its frame-action names and declares what
// it needs of the content.
//
// The names, each documented with the frames that carry it:
//   section.h          grammar.sectionRest, grammar.sectionOpening, grammar.sectionOpen,
//                      grammar.exitLive, grammar.exitRest
//   part_button.h      grammar.partRest, grammar.partOpening, grammar.partOpen,
//                      grammar.partHold, grammar.partClosing, grammar.partReturn,
//                      grammar.faceRest
//   part_stage.h       grammar.stageRest, grammar.stageOpening, grammar.stageOpen,
//                      grammar.stageClosing
//   slide_deck.h       grammar.slide
//   narration_clips.h  grammar.narrationRest, grammar.turn, grammar.final

#include "runtime/action_registry.h"
#include "runtime/requirements.h"

namespace grammar {

void install(rt::ActionRegistry& actions, rt::Requirements& needs);

}  // namespace grammar
