#include "shell/shell.h"

#include <string>

#include "lessons/line_table.h"
#include "shell/about_panel.h"
#include "shell/lesson_menu.h"
#include "shell/listening.h"
#include "shell/startup.h"
#include "shell/volume_control.h"

namespace shell {

namespace {

constexpr const char* kLessonMenu = "lessonmenu";
constexpr const char* kVolumeControl = "volumecontrol";

void installAboutPanel(rt::ActionRegistry& actions, rt::Requirements& needs) {
    actions.bind("shell.aboutRest", aboutRestFrame);
    actions.bind("shell.aboutOpen", aboutOpenFrame);
    needs.instance("aboutt");
    // A closing run follows the open frame.
    needs.minFrames("aboutt", kAboutOpenFrame + 1);
    needs.actionOnFrame("aboutt", kAboutRestFrame, "shell.aboutRest");
    needs.actionOnFrame("aboutt", kAboutOpenFrame, "shell.aboutOpen");
    needs.instance("aboutt.exitt3");
    needs.instance("aboutt.exitt2");
}

void installLessonMenu(rt::ActionRegistry& actions, rt::Requirements& needs) {
    actions.bind("shell.lessonMenu", lessonMenuFrame);
    actions.bind("shell.titleFrame", titleFrame);

    needs.instance(kLessonMenu);
    needs.actionOnFrame(kLessonMenu, 1, "shell.lessonMenu");
    for (int lesson = 1; lesson <= kLessonCount; ++lesson) {
        const std::string button = std::string(kLessonMenu) + ".lesson" + std::to_string(lesson);
        needs.instance(button);
        needs.instanceSpan(button, 1, 1);
    }

    needs.exactFrames("lessontitel", kLessonCount);
    for (int frame = 1; frame <= kLessonCount; ++frame) needs.actionOnFrame("lessontitel", frame, "shell.titleFrame");

    for (const LessonJump& row : kLessonJumps) {
        if (!row.txtconLabel.empty()) needs.label("txtcon", std::string(row.txtconLabel));
        needs.label("voc", std::string(row.vocLabel));
        needs.label("conver1", std::string(row.converLabel));
    }
    needs.minFrames("mysound", kLessonOneNarrationFrame);
}

void installVolumeControl(rt::ActionRegistry& actions, rt::Requirements& needs) {
    actions.bind("shell.volumeControl", volumeControlFrame);
    needs.instance(kVolumeControl);
    needs.actionOnFrame(kVolumeControl, 1, "shell.volumeControl");
    needs.instance(std::string(kVolumeControl) + ".sc", rt::SymbolKind::Slider);
}

// The clips the home controls and launchers address.
void declareTargets(rt::Requirements& needs) {
    for (const lessons::TrackLines& track : lessons::kTrackLines) needs.instance(std::string(track.name));
    for (const char* clip : {"txtcon", "lessonmovie", "lessontitel", "conver1", "voc", "quizehome", "Recordd"}) {
        needs.instance(clip);
    }
    // Nothing positions these before the learner does: they must stand still.
    needs.createdStopped("conver1");
    needs.createdStopped("lessonmovie");
    needs.instance("grammar");
    needs.instance("grammar.grammer");
    // The launchers play these from their frame 2.
    for (const char* panel : {"grammar.grammer", "quizehome", "Recordd"}) needs.minFrames(panel, 2);
}

}  // namespace

void install(rt::ActionRegistry& actions, rt::Requirements& needs, const Settings& settings) {
    installStartup(actions, needs, settings);
    installAboutPanel(actions, needs);
    installLessonMenu(actions, needs);
    installVolumeControl(actions, needs);
    installListening(needs);
    declareTargets(needs);
}

}  // namespace shell
