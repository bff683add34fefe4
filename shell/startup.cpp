#include "shell/startup.h"

#include <string>

#include "runtime/clip.h"
#include "shell/home_controls.h"
#include "shell/listening.h"
#include "shell/text_settings.h"

namespace shell {

namespace {

constexpr std::string_view kLifecycleKey = "shell.backgroundSound";
constexpr std::string_view kBackKeyKey = "shell.backKey";
constexpr std::string_view kShortcutKeyKey = "shell.shortcutKeys";

enum class Motion { Stop, Play };

// Moves soundown, then soundup; the first piece missing ends it.
void moveBackgroundSound(rt::Stage& stage, Motion motion) {
    rt::Clip* background = stage.root().findClip("soundbackground");
    if (!background) return;
    for (const char* name : {"soundown", "soundup"}) {
        rt::Clip* sound = background->childClip(name);
        if (!sound) return;
        if (motion == Motion::Stop) {
            sound->stop();
        } else {
            sound->play();
        }
    }
}

void hide(rt::Stage& stage, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        if (rt::DisplayObject* object = stage.root().find(name)) object->setVisible(false);
    }
}

// One wiring frame of the root timeline.
struct WiringFrame {
    int frame;
    const char* action;
};

constexpr WiringFrame kSchedule[] = {
    {1, "shell.setup"},       {4, "shell.wireQuizee"},    {12, "shell.wireTextToggle"},
    {37, "shell.wireVocabulary"}, {43, "shell.wireRecord"}, {83, "shell.wireSteppers"},
    {kHomeFrame, "shell.home"},
};

// The root instances, each with the first frame that touches it. Each must be
// one and the same instance from there through the home frame, so that its
// handlers and the hidden state set up early carry over.
struct RootInstance {
    const char* name;
    rt::SymbolKind kind;
    int firstFrame;
};

constexpr RootInstance kRootInstances[] = {
    {"nextt", rt::SymbolKind::Clip, 1},      {"prevt", rt::SymbolKind::Clip, 1},
    {"timerr", rt::SymbolKind::Clip, 1},     {"a1", rt::SymbolKind::Clip, 1},
    {"facebook", rt::SymbolKind::Button, 1}, {"about", rt::SymbolKind::Button, 1},
    {"playb", rt::SymbolKind::Button, 1},    {"stopb", rt::SymbolKind::Button, 1},
    {"puseb", rt::SymbolKind::Button, 1},    {"nextb", rt::SymbolKind::Button, 1},
    {"prevb", rt::SymbolKind::Button, 1},    {"clock", rt::SymbolKind::Clip, 1},
    {"pervl", rt::SymbolKind::Button, 1},    {"nextl", rt::SymbolKind::Button, 1},
    {"exitb", rt::SymbolKind::Clip, 1},      {"orangecolor", rt::SymbolKind::Clip, 1},
    {"bluecolor", rt::SymbolKind::Clip, 1},  {"witecolor", rt::SymbolKind::Clip, 1},
    {"color", rt::SymbolKind::Button, 1},    {"quizee", rt::SymbolKind::Clip, 4},
    {"s1a", rt::SymbolKind::Button, 12},     {"vocabulary", rt::SymbolKind::Clip, 37},
    {"record", rt::SymbolKind::Clip, 43},    {"website", rt::SymbolKind::Button, kHomeFrame},
};

}  // namespace

void onDeactivate(rt::Stage& stage) { moveBackgroundSound(stage, Motion::Stop); }

void onActivate(rt::Stage& stage) { moveBackgroundSound(stage, Motion::Play); }

void onKeyDown(rt::KeyEvent& event) {
    if (event.key == rt::Key::Back) event.preventDefault();
}

void setUp(rt::Stage& stage, const Settings& settings) {
    rt::Platform* platform = stage.services().platform;
    rt::Stage* s = &stage;

    if (platform) platform->setDisplayState(rt::DisplayState::FullScreenInteractive);
    stage.onDeactivate(kLifecycleKey, [s] { onDeactivate(*s); });
    stage.onActivate(kLifecycleKey, [s] { onActivate(*s); });
    if (platform) {
        platform->setKeepAwake(true);
        platform->setStageAlign(rt::StageAlign::TopLeft);
        platform->setStageScaleMode(rt::StageScaleMode::ExactFit);
    }
    stage.onKeyDown(kBackKeyKey, [](rt::KeyEvent& event) { onKeyDown(event); });
    stage.onKeyDown(kShortcutKeyKey, [s](rt::KeyEvent& event) { onShortcutKey(*s, event); });

    hide(stage, {"nextt", "prevt", "timerr"});
    wireHomeControl(stage, HomeControl::GrammarLauncher, settings);
    for (HomeControl control : {HomeControl::SocialPage, HomeControl::About, HomeControl::Play, HomeControl::Stop,
                                HomeControl::Pause, HomeControl::NextLine, HomeControl::PreviousLine,
                                HomeControl::Clock, HomeControl::PreviousPage, HomeControl::NextPage,
                                HomeControl::Exit}) {
        wireHomeControl(stage, control, settings);
    }
    for (TextControl swatch : {TextControl::Orange, TextControl::Blue, TextControl::White}) {
        wireTextControl(stage, swatch);
    }
    hide(stage, {"orangecolor", "witecolor", "bluecolor"});
    wireTextControl(stage, TextControl::Palette);
}

void installStartup(rt::ActionRegistry& actions, rt::Requirements& needs, const Settings& settings) {
    actions.bind("shell.setup", [settings](rt::Clip& root, const rt::FrameAction&) { setUp(root.stage(), settings); });
    actions.bind("shell.wireQuizee", [settings](rt::Clip& root, const rt::FrameAction&) {
        wireHomeControl(root.stage(), HomeControl::QuizLauncher, settings);
    });
    actions.bind("shell.wireTextToggle", [](rt::Clip& root, const rt::FrameAction&) {
        wireTextControl(root.stage(), TextControl::TextToggle);
    });
    actions.bind("shell.wireVocabulary", [settings](rt::Clip& root, const rt::FrameAction&) {
        wireHomeControl(root.stage(), HomeControl::VocabularyLauncher, settings);
    });
    actions.bind("shell.wireRecord", [settings](rt::Clip& root, const rt::FrameAction&) {
        wireHomeControl(root.stage(), HomeControl::RecorderLauncher, settings);
    });
    actions.bind("shell.wireSteppers", [settings](rt::Clip& root, const rt::FrameAction&) {
        wireHomeControl(root.stage(), HomeControl::NextDelay, settings);
        wireHomeControl(root.stage(), HomeControl::PreviousDelay, settings);
    });
    actions.bind("shell.home", [settings](rt::Clip& root, const rt::FrameAction&) {
        root.stop();
        wireHomeControl(root.stage(), HomeControl::Website, settings);
        wireListening(root.stage());
    });

    needs.minFrames("", kHomeFrame);
    for (const WiringFrame& wiring : kSchedule) needs.actionOnFrame("", wiring.frame, wiring.action);
    for (const RootInstance& instance : kRootInstances) {
        needs.instance(instance.name, instance.kind);
        needs.instanceSpan(instance.name, instance.firstFrame, kHomeFrame);
    }
}

}  // namespace shell
