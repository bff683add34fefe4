/*
 * Moves the per-lesson clips to a chosen lesson, using that lesson's row in `kLessonJumps`. The
 * menu's frame action wires the buttons to `lessonJump`, which works through the clips in order.
 * Moving the title to another frame runs `titleFrame`, which sets `conver1` from the same table,
 * so both paths agree on the label.
 */
#include "shell/lesson_menu.h"

#include <string>

#include "lessons/auto_advance.h"
#include "practice/names.h"
#include "runtime/clip.h"
#include "runtime/stage.h"
#include "shell/handler_keys.h"

namespace shell {

void lessonJump(rt::Stage& stage, int lesson) {
    if (lesson < 1 || lesson > kLessonCount) return;
    // Rows are indexed from 0, so lesson 4 reads row 3; the range check above keeps the index
    // inside the table.
    const LessonJump& row = kLessonJumps[lesson - 1];
    rt::Clip& root = stage.root();

    if (lesson == 1) {
        rt::Clip* track = root.findClip(lessons::kTrackNames[0]);
        if (!track) return;
        track->gotoAndPlay(kLessonOneNarrationFrame);
    }

    rt::Clip* lines = root.findClip(lessons::kLinesPath);
    if (!lines) return;
    if (row.txtconLabel.empty()) {
        lines->gotoAndStop(1);
    } else {
        lines->gotoAndStop(row.txtconLabel);
    }

    rt::Clip* title = root.findClip(lessons::kTitlePath);
    if (!title) return;
    title->gotoAndStop(row.titleFrame);

    // Done before the panels are looked up, so a missing panel cannot leave the old lesson's
    // advance pending.
    lessons::delayReset(stage);

    rt::Clip* vocabulary = root.findClip(practice::kVocabularyPanel);
    if (!vocabulary) return;
    vocabulary->gotoAndStop(row.vocLabel);

    rt::Clip* perLesson = root.findClip(kLessonSummaryPath);
    if (!perLesson) return;
    perLesson->gotoAndStop(row.converLabel);

    if (rt::Clip* track = root.findClip(row.trackStopped)) track->stop();
}

void lessonMenuFrame(rt::Clip& menu, const rt::FrameAction&) {
    menu.stop();
    rt::Stage* stage = &menu.stage();
    for (int lesson = 1; lesson <= kLessonCount; ++lesson) {
        rt::Clip* button = menu.childClip(lessonButtonName(lesson));
        // A missing button ends the wiring: without `lesson3`, lessons 3 to 10 get no handlers.
        if (!button) return;
        button->setButtonMode(true);
        // Nothing stops the hover animation once it has been made to play.
        button->on(rt::EventType::RollOver, kRollOverKey, [button](rt::DisplayObject&) { button->play(); });
        button->on(rt::EventType::RollOut, kRollOutKey, [button](rt::DisplayObject&) { button->play(); });
        button->on(rt::EventType::Click, kClickKey, [stage, lesson](rt::DisplayObject&) { lessonJump(*stage, lesson); });
    }
}

void titleFrame(rt::Clip& title, const rt::FrameAction&) {
    title.stop();
    // The title's frame number is the lesson number, so frame 5 takes row 4 and its label "L5".
    const int frame = title.currentFrame();
    if (frame < 2 || frame > kLessonCount) return;
    if (rt::Clip* perLesson = title.stage().root().findClip(kLessonSummaryPath)) {
        perLesson->gotoAndStop(kLessonJumps[frame - 1].converLabel);
    }
}

}  // namespace shell
