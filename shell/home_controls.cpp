/*
 * Ties each home control to a small action on the stage. `wireHomeControl` finds the control by
 * its instance name and attaches a click handler that calls one of the helpers above it. The
 * helpers look up their target clips at the click, not at wiring, and a missing target ends the
 * action. Those that change the narration or the line finish by resetting the delay, while the
 * delay and picture steppers and the about panel leave both alone. The handlers keep a plain
 * pointer to the stage, so the stage must outlive them.
 */
#include "shell/home_controls.h"

#include <string>

#include "grammar/names.h"
#include "lessons/auto_advance.h"
#include "practice/names.h"
#include "runtime/clip.h"
#include "runtime/stage.h"
#include "shell/handler_keys.h"
#include "shell/narration_controls.h"
#include "runtime/web_address.h"

namespace shell {

namespace {

rt::Clip* clipAt(rt::Stage& stage, std::string_view path) { return stage.root().findClip(path); }

void pause(rt::Stage& stage) {
    // When `haltNarration` reports false the delay is not reset, so a pending advance stays as it
    // is.
    if (!haltNarration(stage)) return;
    lessons::delayReset(stage);
}

// The launchers each open their target, then pause: halt the narration and
// cancel a pending advance. A missing target ends the handler there.
void launch(rt::Stage& stage, std::string_view target, int openingFrame) {
    rt::Clip* clip = clipAt(stage, target);
    if (!clip) return;
    // A positive frame is jumped to. With 0 the clip plays on from where it stands: the vocabulary
    // panel is opened so, because a lesson jump has already parked it on the section of its
    // lesson.
    if (openingFrame > 0) {
        clip->gotoAndPlay(openingFrame);
    } else {
        clip->play();
    }
    pause(stage);
}

void play(rt::Stage& stage) {
    // Only the first track is played, from the frame it stands on; which line is on screen plays
    // no part.
    rt::Clip* track = clipAt(stage, lessons::kTrackNames[0]);
    if (!track) return;
    track->play();
    lessons::delayReset(stage);
}

void stopNarration(rt::Stage& stage) {
    // As in `pause`, a false result ends the action before the delay reset.
    if (!rewindNarration(stage)) return;
    lessons::delayReset(stage);
}

enum class Direction { Forward, Back };

void step(rt::Clip& clip, Direction direction) {
    if (direction == Direction::Forward) {
        clip.nextFrame();
    } else {
        clip.prevFrame();
    }
}

void stepLine(rt::Stage& stage, Direction direction) {
    rt::Clip* lines = clipAt(stage, lessons::kLinesPath);
    // Without the lines clip nothing moves, so a pending advance is not cancelled either.
    if (!lines) return;
    step(*lines, direction);
    lessons::delayReset(stage);
}

// Steps a clip without touching narration or the delay.
void stepClip(rt::Stage& stage, std::string_view path, Direction direction) {
    if (rt::Clip* clip = clipAt(stage, path)) step(*clip, direction);
}

// `nextt`, `prevt` and `timerr` are shown or hidden as one, by what `nextt` shows.
void toggleDelayControls(rt::Stage& stage) {
    rt::DisplayObject* next = stage.root().find(kNextDelayButton);
    if (!next) return;
    // Read once before the loop, because the loop's first step changes `nextt` itself. If `nextt`
    // is visible, `show` is false and all three are hidden, even if they had fallen out of step.
    const bool show = !next->visible();
    for (std::string_view name : {kNextDelayButton, kPreviousDelayButton, lessons::kDelaySettingPath}) {
        rt::DisplayObject* object = stage.root().find(name);
        // A missing object ends the loop, but those before it in the list have already changed.
        if (!object) return;
        object->setVisible(show);
    }
}

void openRecorder(rt::Stage& stage) {
    // The panel opens whatever the permission is. The request is made only when there is a
    // microphone service that has not been granted access, so a later click asks again while it is
    // still not granted.
    if (rt::Microphone* mic = stage.services().microphone) {
        if (mic->permission() != rt::MicPermission::Granted) mic->requestPermission();
    }
    launch(stage, practice::kRecorderPanel, 2);
}

void openAbout(rt::Stage& stage) {
    // Unlike the launchers, this neither halts the narration nor resets the delay.
    if (rt::Clip* panel = clipAt(stage, kAboutPanel)) panel->gotoAndPlay(kAboutOpeningFrame);
}

void openAddress(rt::Stage& stage, const std::string& address) {
    rt::WebOpener* web = stage.services().web;
    // The address is checked at each click, so an empty or refused one, or a missing opener, makes
    // the click do nothing.
    if (!web || !rt::isWebAddress(address)) return;
    web->open(address);
}

}  // namespace

std::string_view instanceName(HomeControl control) {
    switch (control) {
        case HomeControl::GrammarLauncher: return kGrammarLauncher;
        case HomeControl::QuizLauncher: return kQuizLauncher;
        case HomeControl::VocabularyLauncher: return kVocabularyLauncher;
        case HomeControl::RecorderLauncher: return kRecorderLauncher;
        case HomeControl::About: return kAboutLauncher;
        case HomeControl::Play: return kPlayButton;
        case HomeControl::Pause: return kPauseButton;
        case HomeControl::Stop: return kStopButton;
        case HomeControl::NextLine: return kNextLineButton;
        case HomeControl::PreviousLine: return kPreviousLineButton;
        case HomeControl::Clock: return kClock;
        case HomeControl::NextDelay: return kNextDelayButton;
        case HomeControl::PreviousDelay: return kPreviousDelayButton;
        case HomeControl::PreviousPage: return kPreviousPageButton;
        case HomeControl::NextPage: return kNextPageButton;
        case HomeControl::Exit: return kExitButton;
        case HomeControl::SocialPage: return kSocialPageButton;
        case HomeControl::Website: return kWebsiteButton;
    }
    // Reached only by a value outside the enumeration; a new control needs its own case above and
    // in `wireHomeControl`.
    return {};
}

void wireHomeControl(rt::Stage& stage, HomeControl control, const Settings& settings) {
    rt::DisplayObject* object = stage.root().find(instanceName(control));
    if (!object) return;
    rt::Stage* s = &stage;
    // Wraps an action that takes no arguments as a click handler. The shared key is what makes a
    // second wiring replace the first instead of running the action twice per click.
    auto onClick = [object](auto fn) { object->on(rt::EventType::Click, kClickKey, [fn](rt::DisplayObject&) { fn(); }); };

    switch (control) {
        case HomeControl::GrammarLauncher: {
            // The hover animation plays on each roll over and roll out; nothing stops it.
            object->setButtonMode(true);
            // Only a clip has a timeline to play, so another kind of object gets the click without
            // the hover.
            if (rt::Clip* self = object->asClip()) {
                object->on(rt::EventType::RollOver, kRollOverKey, [self](rt::DisplayObject&) { self->play(); });
                object->on(rt::EventType::RollOut, kRollOutKey, [self](rt::DisplayObject&) { self->play(); });
            }
            onClick([s] { launch(*s, grammar::kSectionPath, 2); });
            break;
        }
        case HomeControl::QuizLauncher: onClick([s] { launch(*s, practice::kQuizPanel, 2); }); break;
        case HomeControl::VocabularyLauncher: onClick([s] { launch(*s, practice::kVocabularyPanel, 0); }); break;
        case HomeControl::RecorderLauncher: onClick([s] { openRecorder(*s); }); break;
        case HomeControl::About: onClick([s] { openAbout(*s); }); break;
        case HomeControl::Play: onClick([s] { play(*s); }); break;
        case HomeControl::Pause: onClick([s] { pause(*s); }); break;
        case HomeControl::Stop: onClick([s] { stopNarration(*s); }); break;
        case HomeControl::NextLine: onClick([s] { stepLine(*s, Direction::Forward); }); break;
        case HomeControl::PreviousLine: onClick([s] { stepLine(*s, Direction::Back); }); break;
        case HomeControl::Clock: onClick([s] { toggleDelayControls(*s); }); break;
        case HomeControl::NextDelay: onClick([s] { stepClip(*s, lessons::kDelaySettingPath, Direction::Forward); }); break;
        case HomeControl::PreviousDelay: onClick([s] { stepClip(*s, lessons::kDelaySettingPath, Direction::Back); }); break;
        case HomeControl::PreviousPage: onClick([s] { stepClip(*s, kLessonPagesPath, Direction::Back); }); break;
        case HomeControl::NextPage: onClick([s] { stepClip(*s, kLessonPagesPath, Direction::Forward); }); break;
        case HomeControl::Exit: onClick([s] { s->exit(0); }); break;
        // The handler holds its own `url`, since `settings` is only borrowed for this call and the
        // click comes later.
        case HomeControl::SocialPage: onClick([s, url = settings.socialPageUrl] { openAddress(*s, url); }); break;
        case HomeControl::Website: onClick([s, url = settings.websiteUrl] { openAddress(*s, url); }); break;
    }
}

}  // namespace shell
