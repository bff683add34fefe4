#pragma once
// Installs the application shell: binds its frame-action names and declares
// what it needs of the content.
//
// Frame actions bound here:
//   root timeline   shell.setup (1), shell.wireQuizee (4), shell.wireTextToggle
//                   (12), shell.wireVocabulary (37), shell.wireRecord (43),
//                   shell.wireSteppers (83), shell.home (203)
//   aboutt          shell.aboutRest (1), shell.aboutOpen (17)
//   lessonmenu      shell.lessonMenu (1)
//   lessontitel     shell.titleFrame (1 to 10)
//   volumecontrol   shell.volumeControl (1)
// `lessonmenu` and `volumecontrol` are the instance names our own content
// builder gives the lesson menu and the volume control on the root timeline;
// `speedb` and `replayb` are our own listening controls (shell/listening.h),
// wired by shell.home.

#include <string>

#include "runtime/action_registry.h"
#include "runtime/requirements.h"

namespace shell {

// The application's only settings: the maker's two web pages.
struct Settings {
    std::string socialPageUrl;
    std::string websiteUrl;
};

void install(rt::ActionRegistry& actions, rt::Requirements& needs, const Settings& settings);

}  // namespace shell
