/*
 * Prepares the application on the root timeline's first frame, then wires further controls as the
 * timeline reaches the frames where they are needed, and stops it at the home frame.
 * installStartup binds these steps as frame actions and declares the instances they touch, while
 * setUp does the work of frame 1 and registers the lifecycle and key handlers. Those handlers keep
 * only a pointer to the stage and look clips up again when they run. Visibility and click handlers
 * set early live on the instances themselves, so the instances must persist until home.
 */
#include "shell/startup.h"

#include <string>

#include "lessons/names.h"
#include "runtime/clip.h"
#include "shell/home_controls.h"
#include "shell/listening.h"
#include "shell/text_settings.h"

namespace shell {

namespace {

// The deactivate and activate handlers share one key, but the two key-down handlers each have
// their own because both are registered for the same event.
constexpr std::string_view kLifecycleKey = "shell.backgroundSound";
constexpr std::string_view kBackKeyKey = "shell.backKey";
constexpr std::string_view kShortcutKeyKey = "shell.shortcutKeys";

enum class Motion { Stop, Play };

// Moves soundown, then soundup; the first piece missing ends it.
void moveBackgroundSound(rt::Stage& stage, Motion motion) {
    rt::Clip* background = stage.root().findClip(kBackgroundSoundPath);
    if (!background) return;
    for (std::string_view name : {kBackgroundLayerDown, kBackgroundLayerUp}) {
        rt::Clip* sound = background->childClip(name);
        // With soundup missing, soundown has already been moved and stays so.
        if (!sound) return;
        if (motion == Motion::Stop) {
            sound->stop();
        } else {
            sound->play();
        }
    }
}

void hide(rt::Stage& stage, std::initializer_list<std::string_view> names) {
    for (std::string_view name : names) {
        // A missing name is skipped and the rest are still hidden, unlike moveBackgroundSound,
        // which ends at the first gap.
        if (rt::DisplayObject* object = stage.root().find(name)) object->setVisible(false);
    }
}

// One wiring frame of the root timeline.
// The root instances, each with the first frame that touches it. Each must be
// one and the same instance from there through the home frame, so that its
// handlers and the hidden state set up early carry over.
struct RootInstance {
    std::string_view name;
    rt::SymbolKind kind;
    int firstFrame;
};

// The frame given is the first one that touches the instance, not the one that wires its click.
// The delay steppers show the difference: setUp hides them on frame 1, though they get their
// handlers only from the steppers action on frame 83, so their rows say 1. If the content replaced
// the instance in between, the new one would not have the hidden state. A control first touched by
// its wiring action, such as the text toggle, carries that later frame instead.
constexpr RootInstance kRootInstances[] = {
    {kNextDelayButton, rt::SymbolKind::Clip, 1},
    {kPreviousDelayButton, rt::SymbolKind::Clip, 1},
    {lessons::kDelaySettingPath, rt::SymbolKind::Clip, 1},
    {kGrammarLauncher, rt::SymbolKind::Clip, 1},
    {kSocialPageButton, rt::SymbolKind::Button, 1},
    {kAboutLauncher, rt::SymbolKind::Button, 1},
    {kPlayButton, rt::SymbolKind::Button, 1},
    {kStopButton, rt::SymbolKind::Button, 1},
    {kPauseButton, rt::SymbolKind::Button, 1},
    {kNextLineButton, rt::SymbolKind::Button, 1},
    {kPreviousLineButton, rt::SymbolKind::Button, 1},
    {kClock, rt::SymbolKind::Clip, 1},
    {kPreviousPageButton, rt::SymbolKind::Button, 1},
    {kNextPageButton, rt::SymbolKind::Button, 1},
    {kExitButton, rt::SymbolKind::Clip, 1},
    {kOrangeSwatch, rt::SymbolKind::Clip, 1},
    {kBlueSwatch, rt::SymbolKind::Clip, 1},
    {kWhiteSwatch, rt::SymbolKind::Clip, 1},
    {kPaletteButton, rt::SymbolKind::Button, 1},
    {kQuizLauncher, rt::SymbolKind::Clip, kQuizLauncherFrame},
    {kTextToggle, rt::SymbolKind::Button, kTextToggleFrame},
    {kVocabularyLauncher, rt::SymbolKind::Clip, kVocabularyLauncherFrame},
    {kRecorderLauncher, rt::SymbolKind::Clip, kRecorderLauncherFrame},
    {kWebsiteButton, rt::SymbolKind::Button, kHomeFrame},
};

}  // namespace

void onDeactivate(rt::Stage& stage) { moveBackgroundSound(stage, Motion::Stop); }

void onActivate(rt::Stage& stage) { moveBackgroundSound(stage, Motion::Play); }

void onKeyDown(rt::KeyEvent& event) {
    if (event.key == rt::Key::Back) event.preventDefault();
}

void setUp(rt::Stage& stage, const Settings& settings) {
    rt::Platform* platform = stage.services().platform;
    // The stage handlers below run long after this call returns, so they capture the stage's
    // address by value rather than the local reference.
    rt::Stage* s = &stage;

    // The platform service may be absent. The display calls are then skipped, but all handlers and
    // controls are still set up.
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

    // These three start out of sight, and the two steppers among them have no click handler yet.
    hide(stage, {kNextDelayButton, kPreviousDelayButton, lessons::kDelaySettingPath});
    wireHomeControl(stage, HomeControl::GrammarLauncher, settings);
    for (HomeControl control : {HomeControl::SocialPage, HomeControl::About, HomeControl::Play, HomeControl::Stop,
                                HomeControl::Pause, HomeControl::NextLine, HomeControl::PreviousLine,
                                HomeControl::Clock, HomeControl::PreviousPage, HomeControl::NextPage,
                                HomeControl::Exit}) {
        wireHomeControl(stage, control, settings);
    }
    // Hiding a swatch does not remove its handler, so the swatches can be wired once here and then
    // shown and hidden freely by the palette.
    for (TextControl swatch : {TextControl::Orange, TextControl::Blue, TextControl::White}) {
        wireTextControl(stage, swatch);
    }
    // This also decides what the first palette click does: togglePalette reads the orange swatch,
    // finds it hidden and shows all three.
    hide(stage, {kOrangeSwatch, kWhiteSwatch, kBlueSwatch});
    wireTextControl(stage, TextControl::Palette);
}

void installStartup(rt::ActionRegistry& actions, rt::Requirements& needs, const Settings& settings) {
    // The settings are captured by copy because the action runs when the timeline reaches its
    // frame, by which time the caller's object may be gone.
    actions.bind(kSetUpAction, [settings](rt::Clip& root, const rt::FrameAction&) { setUp(root.stage(), settings); });
    actions.bind(kWireQuizeeAction, [settings](rt::Clip& root, const rt::FrameAction&) {
        wireHomeControl(root.stage(), HomeControl::QuizLauncher, settings);
    });
    // Text controls need no web addresses, so this action captures nothing.
    actions.bind(kWireTextToggleAction, [](rt::Clip& root, const rt::FrameAction&) {
        wireTextControl(root.stage(), TextControl::TextToggle);
    });
    actions.bind(kWireVocabularyAction, [settings](rt::Clip& root, const rt::FrameAction&) {
        wireHomeControl(root.stage(), HomeControl::VocabularyLauncher, settings);
    });
    actions.bind(kWireRecordAction, [settings](rt::Clip& root, const rt::FrameAction&) {
        wireHomeControl(root.stage(), HomeControl::RecorderLauncher, settings);
    });
    actions.bind(kWireSteppersAction, [settings](rt::Clip& root, const rt::FrameAction&) {
        wireHomeControl(root.stage(), HomeControl::NextDelay, settings);
        wireHomeControl(root.stage(), HomeControl::PreviousDelay, settings);
    });
    actions.bind(kHomeAction, [settings](rt::Clip& root, const rt::FrameAction&) {
        // Without this stop the playhead would not rest on the home frame, up to which the root
        // instances are declared to persist.
        root.stop();
        wireHomeControl(root.stage(), HomeControl::Website, settings);
        wireListening(root.stage());
    });

    needs.minFrames("", kHomeFrame);
    // kRootWiring says which frame carries which action, and the binds above say what each action
    // does. A new wiring step needs an entry in both.
    for (const RootWiring& wiring : kRootWiring) needs.actionOnFrame("", wiring.frame, wiring.action);
    for (const RootInstance& instance : kRootInstances) {
        needs.instance(instance.name, instance.kind);
        // For example, the text toggle, first touched on frame 12, must be one unbroken instance
        // from 12 through 203. The website button is first touched at home, so its span is that
        // single frame.
        needs.instanceSpan(instance.name, instance.firstFrame, kHomeFrame);
    }
}

}  // namespace shell
