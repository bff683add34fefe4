#pragma once
// Installs the practice subsystem: binds its frame-action names and declares what
// it needs of the content.
//
// Frame actions bound here:
//   voc         practice.vocRest (rest frames 1, 28, 55, 83, 111, 139 and 279),
//               practice.vocOpen (open frames), practice.vocClose (close-jump
//               frames)                                 practice/vocabulary_panel.h
//   quizehome   practice.quizRest (2), practice.quizOpen (15)
//   levelqiz    practice.quizItem (item frames, arg "answer"),
//               practice.quizDivider (11, 22)           practice/quiz.h
//   Recordd     practice.recordRest (1), practice.recordOpen (18),
//               practice.recordClose (19)               practice/recorder.h

#include "runtime/action_registry.h"
#include "runtime/requirements.h"

namespace practice {

void install(rt::ActionRegistry& actions, rt::Requirements& needs);

}  // namespace practice
