#include "shell/home_controls.h"

#include <string>

#include "lessons/auto_advance.h"
#include "runtime/clip.h"
#include "runtime/stage.h"
#include "shell/handler_keys.h"
#include "shell/narration_controls.h"
#include "runtime/web_address.h"

namespace shell {

namespace {

rt::Clip* clipAt(rt::Stage& stage, std::string_view path) { return stage.root().findClip(path); }

void pause(rt::Stage& stage) {
    if (!haltNarration(stage)) return;
    lessons::delayReset(stage);
}

// The launchers each open their target, then pause: halt the narration and
// cancel a pending advance. A missing target ends the handler there.
void launch(rt::Stage& stage, std::string_view target, int openingFrame) {
    rt::Clip* clip = clipAt(stage, target);
    if (!clip) return;
    if (openingFrame > 0) {
        clip->gotoAndPlay(openingFrame);
    } else {
        clip->play();
    }
    pause(stage);
}

void play(rt::Stage& stage) {
    rt::Clip* track = clipAt(stage, "mysound");
    if (!track) return;
    track->play();
    lessons::delayReset(stage);
}

void stopNarration(rt::Stage& stage) {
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
    rt::Clip* lines = clipAt(stage, "txtcon");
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
    rt::DisplayObject* next = stage.root().find("nextt");
    if (!next) return;
    const bool show = !next->visible();
    for (const char* name : {"nextt", "prevt", "timerr"}) {
        rt::DisplayObject* object = stage.root().find(name);
        if (!object) return;
        object->setVisible(show);
    }
}

void openRecorder(rt::Stage& stage) {
    if (rt::Microphone* mic = stage.services().microphone) {
        if (mic->permission() != rt::MicPermission::Granted) mic->requestPermission();
    }
    launch(stage, "Recordd", 2);
}

void openAbout(rt::Stage& stage) {
    if (rt::Clip* panel = clipAt(stage, "aboutt")) panel->gotoAndPlay(2);
}

void openAddress(rt::Stage& stage, const std::string& address) {
    rt::WebOpener* web = stage.services().web;
    if (!web || !rt::isWebAddress(address)) return;
    web->open(address);
}

}  // namespace

std::string_view instanceName(HomeControl control) {
    switch (control) {
        case HomeControl::GrammarLauncher: return "a1";
        case HomeControl::QuizLauncher: return "quizee";
        case HomeControl::VocabularyLauncher: return "vocabulary";
        case HomeControl::RecorderLauncher: return "record";
        case HomeControl::About: return "about";
        case HomeControl::Play: return "playb";
        case HomeControl::Pause: return "puseb";
        case HomeControl::Stop: return "stopb";
        case HomeControl::NextLine: return "nextb";
        case HomeControl::PreviousLine: return "prevb";
        case HomeControl::Clock: return "clock";
        case HomeControl::NextDelay: return "nextt";
        case HomeControl::PreviousDelay: return "prevt";
        case HomeControl::PreviousPage: return "pervl";
        case HomeControl::NextPage: return "nextl";
        case HomeControl::Exit: return "exitb";
        case HomeControl::SocialPage: return "facebook";
        case HomeControl::Website: return "website";
    }
    return {};
}

void wireHomeControl(rt::Stage& stage, HomeControl control, const Settings& settings) {
    rt::DisplayObject* object = stage.root().find(instanceName(control));
    if (!object) return;
    rt::Stage* s = &stage;
    auto onClick = [object](auto fn) { object->on(rt::EventType::Click, kClickKey, [fn](rt::DisplayObject&) { fn(); }); };

    switch (control) {
        case HomeControl::GrammarLauncher: {
            // The hover animation plays on each roll over and roll out; nothing stops it.
            object->setButtonMode(true);
            if (rt::Clip* self = object->asClip()) {
                object->on(rt::EventType::RollOver, kRollOverKey, [self](rt::DisplayObject&) { self->play(); });
                object->on(rt::EventType::RollOut, kRollOutKey, [self](rt::DisplayObject&) { self->play(); });
            }
            onClick([s] { launch(*s, "grammar.grammer", 2); });
            break;
        }
        case HomeControl::QuizLauncher: onClick([s] { launch(*s, "quizehome", 2); }); break;
        case HomeControl::VocabularyLauncher: onClick([s] { launch(*s, "voc", 0); }); break;
        case HomeControl::RecorderLauncher: onClick([s] { openRecorder(*s); }); break;
        case HomeControl::About: onClick([s] { openAbout(*s); }); break;
        case HomeControl::Play: onClick([s] { play(*s); }); break;
        case HomeControl::Pause: onClick([s] { pause(*s); }); break;
        case HomeControl::Stop: onClick([s] { stopNarration(*s); }); break;
        case HomeControl::NextLine: onClick([s] { stepLine(*s, Direction::Forward); }); break;
        case HomeControl::PreviousLine: onClick([s] { stepLine(*s, Direction::Back); }); break;
        case HomeControl::Clock: onClick([s] { toggleDelayControls(*s); }); break;
        case HomeControl::NextDelay: onClick([s] { stepClip(*s, "timerr", Direction::Forward); }); break;
        case HomeControl::PreviousDelay: onClick([s] { stepClip(*s, "timerr", Direction::Back); }); break;
        case HomeControl::PreviousPage: onClick([s] { stepClip(*s, "lessonmovie", Direction::Back); }); break;
        case HomeControl::NextPage: onClick([s] { stepClip(*s, "lessonmovie", Direction::Forward); }); break;
        case HomeControl::Exit: onClick([s] { s->exit(0); }); break;
        case HomeControl::SocialPage: onClick([s, url = settings.socialPageUrl] { openAddress(*s, url); }); break;
        case HomeControl::Website: onClick([s, url = settings.websiteUrl] { openAddress(*s, url); }); break;
    }
}

}  // namespace shell
