/*
 * Runs the shell's installers in turn. They bind frame-action names to handlers in the registry
 * and record in the requirements which instances, labels and frames of the content those handlers
 * rely on. Nothing here touches a live clip: the handlers run later, when a timeline reaches a
 * frame carrying their name. A new handler therefore needs both halves, a bind and a matching
 * declaration.
 */
#include "shell/shell.h"

#include <string>

#include "grammar/names.h"
#include "lessons/line_table.h"
#include "practice/names.h"
#include "shell/about_panel.h"
#include "shell/lesson_menu.h"
#include "shell/listening.h"
#include "shell/startup.h"
#include "shell/volume_control.h"

namespace shell {

namespace {

void installAboutPanel(rt::ActionRegistry& actions, rt::Requirements& needs) {
    actions.bind(kAboutRestAction, aboutRestFrame);
    actions.bind(kAboutOpenAction, aboutOpenFrame);
    needs.instance(kAboutPanel);
    // A closing run follows the open frame.
    needs.minFrames(kAboutPanel, kAboutOpenFrame + 1);
    needs.actionOnFrame(kAboutPanel, kAboutRestFrame, kAboutRestAction);
    needs.actionOnFrame(kAboutPanel, kAboutOpenFrame, kAboutOpenAction);
    needs.instance(kAboutExitPath);
    needs.instance(kAboutMarkPath);
}

void installLessonMenu(rt::ActionRegistry& actions, rt::Requirements& needs) {
    actions.bind(kLessonMenuAction, lessonMenuFrame);
    actions.bind(kTitleFrameAction, titleFrame);

    // The menu's action sits on its frame 1, so the lesson buttons must already be there on that
    // frame; the span 1 to 1 asks for no more than that.
    needs.instance(kLessonMenu);
    needs.actionOnFrame(kLessonMenu, 1, kLessonMenuAction);
    for (int lesson = 1; lesson <= kLessonCount; ++lesson) {
        const std::string button = rt::childPath(kLessonMenu, lessonButtonName(lesson));
        needs.instance(button);
        needs.instanceSpan(button, 1, 1);
    }

    // The title clip has one frame per lesson, and the same action is required on each. The count
    // must be exact: with ten lessons, an eleventh frame would belong to no lesson and carry no
    // title action.
    needs.exactFrames(lessons::kTitlePath, kLessonCount);
    for (int frame = 1; frame <= kLessonCount; ++frame) needs.actionOnFrame(lessons::kTitlePath, frame, kTitleFrameAction);

    for (const LessonJump& row : kLessonJumps) {
        // A row may leave its txtcon label empty, and then nothing is asked of the lines clip. The
        // other two labels are required for every row.
        if (!row.txtconLabel.empty()) needs.label(lessons::kLinesPath, row.txtconLabel);
        needs.label(practice::kVocabularyPanel, row.vocLabel);
        needs.label(kLessonSummaryPath, row.converLabel);
    }
    needs.minFrames(lessons::kTrackNames[0], kLessonOneNarrationFrame);
}

void installVolumeControl(rt::ActionRegistry& actions, rt::Requirements& needs) {
    actions.bind(kVolumeControlAction, volumeControlFrame);
    needs.instance(kVolumeControl);
    needs.actionOnFrame(kVolumeControl, 1, kVolumeControlAction);
    // The kind matters as well as the name: volumeControlFrame attaches its drag handler only when
    // this child is a slider.
    needs.instance(rt::childPath(kVolumeControl, kVolumeSlider), rt::SymbolKind::Slider);
}

// The clips the home controls and launchers address.
void declareTargets(rt::Requirements& needs) {
    for (std::string_view track : lessons::kTrackNames) needs.instance(track);
    for (std::string_view clip : {lessons::kLinesPath, kLessonPagesPath, lessons::kTitlePath, kLessonSummaryPath, practice::kVocabularyPanel, practice::kQuizPanel, practice::kRecorderPanel}) {
        needs.instance(clip);
    }
    // Nothing positions these before the learner does: they must stand still.
    needs.createdStopped(kLessonSummaryPath);
    needs.createdStopped(kLessonPagesPath);
    needs.instance(grammar::kGrammarPath);
    needs.instance(grammar::kSectionPath);
    // The launchers play these from their frame 2.
    for (std::string_view panel : {grammar::kSectionPath, practice::kQuizPanel, practice::kRecorderPanel}) needs.minFrames(panel, 2);
}

}  // namespace

void install(rt::ActionRegistry& actions, rt::Requirements& needs, const Settings& settings) {
    installStartup(actions, needs, settings);
    installAboutPanel(actions, needs);
    installLessonMenu(actions, needs);
    installVolumeControl(actions, needs);
    // Listening gets no action registry, because its controls are wired by the home action bound
    // in installStartup.
    installListening(needs);
    declareTargets(needs);
}

}  // namespace shell
