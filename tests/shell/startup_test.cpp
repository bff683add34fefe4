// From launch to the home frame: the set-up, the wiring frames of the intro,
// the home frame, the back key and the lifecycle handlers.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "home_fixture.h"
#include "runtime/library.h"
#include "shell/shell.h"

namespace shell_test {
namespace {

// Follows a course from launch through the 202 ticks of the intro to its home frame, checking
// which controls are wired, shown or silent, and then how it answers the back key and the loss and
// return of the foreground. Frame 1's set-up wires the first controls; later intro frames wire the
// rest, so the number of ticks matters. Platform events are queued and take effect when the stage
// processes them, without a tick. The last test builds tiny libraries of its own to see the
// lifecycle handlers with pieces of the background sound absent.
class Startup : public Run {};

TEST_F(Startup, SetUpPutsTheDeviceAndTheFirstControlsInPlace) {
    open();
    // A failed assertion inside open returns only from that helper, so the test has to stop itself
    // if opening failed.
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(root().currentFrame(), 1);
    EXPECT_EQ(headless_.platform.displayState, rt::DisplayState::FullScreenInteractive);
    EXPECT_TRUE(headless_.platform.keepAwake);
    EXPECT_TRUE(headless_.platform.alignSet);
    EXPECT_EQ(headless_.platform.align, rt::StageAlign::TopLeft);
    EXPECT_TRUE(headless_.platform.scaleSet);
    EXPECT_EQ(headless_.platform.scaleMode, rt::StageScaleMode::ExactFit);

    for (std::string_view hidden : test_support::Names{shell::kNextDelayButton, shell::kPreviousDelayButton, lessons::kDelaySettingPath, shell::kOrangeSwatch, shell::kBlueSwatch, shell::kWhiteSwatch}) {
        SCOPED_TRACE(hidden);
        EXPECT_FALSE(object(hidden).visible());
    }
    EXPECT_TRUE(object(shell::kGrammarLauncher).buttonMode());
    for (std::string_view wired : test_support::Names{shell::kGrammarLauncher, shell::kSocialPageButton, shell::kAboutLauncher, shell::kPlayButton, shell::kStopButton, shell::kPauseButton, shell::kNextLineButton, shell::kPreviousLineButton, shell::kClock, shell::kPreviousPageButton,
                              shell::kNextPageButton, shell::kExitButton, shell::kOrangeSwatch, shell::kBlueSwatch, shell::kWhiteSwatch, shell::kPaletteButton}) {
        SCOPED_TRACE(wired);
        // Exactly one handler, as a second would make one tap act twice. The swatches are wired
        // already although they are still hidden.
        EXPECT_EQ(object(wired).handlerCount(rt::EventType::Click), 1u);
    }
    EXPECT_TRUE(root().isPlaying());
}

TEST_F(Startup, TheIntroTakes202TicksAndTheRootRestsOnTheHomeFrame) {
    open();
    ASSERT_FALSE(HasFatalFailure());
    // Each tick moves the root one frame, so 201 ticks from frame 1 give 202, still playing. The
    // next tick reaches the home frame, 203, where the timeline stops.
    tick(201);
    EXPECT_EQ(root().currentFrame(), 202);
    EXPECT_TRUE(root().isPlaying());
    tick();
    EXPECT_EQ(root().currentFrame(), kHomeFrame);
    EXPECT_FALSE(root().isPlaying());

    // Nothing the learner does moves it again.
    for (std::string_view control : test_support::Names{shell::kPlayButton, shell::kNextLineButton, shell::kPreviousLineButton, shell::kStopButton, shell::kAboutLauncher, "lessonmenu.lesson4", shell::kGrammarLauncher, shell::kQuizLauncher}) {
        click(control);
        tick(40);
    }
    EXPECT_EQ(root().currentFrame(), kHomeFrame);
    EXPECT_FALSE(root().isPlaying());
}

// Each control answers from the frame whose action wires it; a tap one frame
// earlier does nothing.
TEST_F(Startup, ATapBeforeItsWiringFrameDoesNothing) {
    struct Case {
        std::vector<std::string_view> controls;
        int wiringFrame;
    };
    // Rows must stand in rising order of frame. The course is opened once and tickToRootFrame only
    // goes forward, so a row whose frame is already past would fail on its assertion.
    const Case cases[] = {{{shell::kQuizLauncher}, shell::kQuizLauncherFrame},
                          {{shell::kTextToggle}, shell::kTextToggleFrame},
                          {{shell::kVocabularyLauncher}, shell::kVocabularyLauncherFrame},
                          {{shell::kRecorderLauncher}, shell::kRecorderLauncherFrame},
                          {{shell::kNextDelayButton, shell::kPreviousDelayButton}, shell::kSteppersFrame}};
    open();
    ASSERT_FALSE(HasFatalFailure());
    // The permission is left undecided, so that a recorder press getting through early could show
    // as a request in the count below.
    headless_.microphone.setPermission(rt::MicPermission::Unknown);
    click(shell::kClock);  // shows nextt and prevt during the intro
    // The two delay steppers are hidden at set-up, and a tap on a hidden control would prove
    // nothing about its wiring.
    ASSERT_TRUE(object(shell::kNextDelayButton).visible());

    for (const Case& c : cases) {
        SCOPED_TRACE(c.wiringFrame);
        tickToRootFrame(c.wiringFrame - 1);
        for (std::string_view control : c.controls) {
            SCOPED_TRACE(control);
            // The content may not place the control before its wiring frame
            // at all; where it does, a tap on it changes nothing.
            rt::DisplayObject* early = root().find(control);
            if (!early) continue;
            EXPECT_EQ(early->handlerCount(rt::EventType::Click), 0u);
            // One reading for each control in the table: the quiz frame for the quiz launcher, the
            // setting's frame for the two steppers, the requests for the recorder, the play state
            // for the vocabulary and the visibility of the lines for the text toggle.
            const int quizFrame = clip(practice::kQuizPanel).currentFrame();
            const int timerFrame = clip(lessons::kDelaySettingPath).currentFrame();
            const int requests = headless_.microphone.requests;
            const bool vocPlaying = clip(practice::kVocabularyPanel).isPlaying();
            // An absent lines clip counts as shown, and the test for it comes first so that object
            // is not asked for a path that does not exist.
            const bool textShown = !root().find(lessons::kLinesPath) || object(lessons::kLinesPath).visible();
            click(control);
            EXPECT_EQ(clip(practice::kQuizPanel).currentFrame(), quizFrame);
            EXPECT_EQ(clip(lessons::kDelaySettingPath).currentFrame(), timerFrame);
            EXPECT_EQ(headless_.microphone.requests, requests);
            EXPECT_EQ(clip(practice::kVocabularyPanel).isPlaying(), vocPlaying);
            EXPECT_EQ(!root().find(lessons::kLinesPath) || object(lessons::kLinesPath).visible(), textShown);
        }
        tick();
        for (std::string_view control : c.controls) EXPECT_EQ(object(control).handlerCount(rt::EventType::Click), 1u) << control;
    }
    // The website link stands only from the home frame, and answers there.
    tickToRootFrame(kHomeFrame - 1);
    // On frame 202 the button does not exist yet, so there is no handler count to read and its
    // absence is checked instead.
    EXPECT_EQ(root().find(shell::kWebsiteButton), nullptr);
    tick();
    click(shell::kWebsiteButton);
    EXPECT_EQ(headless_.web.opened, std::vector<std::string>{"https://www.example.org/gradedcourse"});
}

// A launcher pressed during the intro, as soon as it answers, halts line 1's
// narration as it would later: no lesson narration is heard while the
// section or panel it opened stays open, through the home frame and beyond.
TEST_F(Startup, ALauncherPressedDuringTheIntroSilencesTheLessonNarration) {
    struct Case {
        std::string_view launcher;
        int wiringFrame;
        std::string_view opened;  // the clip that stands open afterwards
        int openFrame;
    };
    const Case cases[] = {{shell::kGrammarLauncher, shell::kSetUpFrame, grammar::kSectionPath, 365},
                          {shell::kQuizLauncher, shell::kQuizLauncherFrame, practice::kQuizPanel, 15},
                          {shell::kVocabularyLauncher, shell::kVocabularyLauncherFrame, practice::kVocabularyPanel, 15},
                          {shell::kRecorderLauncher, shell::kRecorderLauncherFrame, practice::kRecorderPanel, 18}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.launcher);
        open();
        ASSERT_FALSE(HasFatalFailure());
        tickToRootFrame(c.wiringFrame);
        std::vector<std::uint64_t> tracks;
        // Audible sounds are told apart by clip id, so the ids of the narration tracks are
        // gathered again after each opening of the course.
        for (std::string_view name : lessons::kTrackNames) tracks.push_back(clip(name).id());
        click(c.launcher);
        // Even from frame 1 the home frame is only 202 ticks away, so 600 ticks run about 400
        // beyond it. The first look comes right after the press, before any tick.
        for (int t = 0; t < 600; ++t) {
            for (const rt::FrameSoundPlay& play : headless_.audio.audible)
                ASSERT_EQ(std::count(tracks.begin(), tracks.end(), play.clipId), 0)
                    << "lesson narration heard on root frame " << root().currentFrame();
            tick();
        }
        EXPECT_EQ(clip(c.opened).currentFrame(), c.openFrame) << "still open";
        EXPECT_EQ(clip(lessons::kLinesPath).currentFrame(), 1);
    }
}

TEST_F(Startup, HiddenControlsStayHiddenToTheHomeFrameUnlessUsed) {
    openHome();
    ASSERT_FALSE(HasFatalFailure());
    for (std::string_view hidden : test_support::Names{shell::kNextDelayButton, shell::kPreviousDelayButton, lessons::kDelaySettingPath, shell::kOrangeSwatch, shell::kBlueSwatch, shell::kWhiteSwatch}) {
        SCOPED_TRACE(hidden);
        EXPECT_FALSE(object(hidden).visible());
    }
}

// The back key is swallowed on every screen and nothing else happens.
TEST_F(Startup, TheBackKeyIsCancelledOnEveryScreenAndChangesNothing) {
    struct Screen {
        std::string_view name;
        std::string_view open;  // the control that opens it at the home frame; empty for none
        int introTicks;    // ticks from launch when not at home
    };
    const Screen screens[] = {
        {"intro", "", 60},
        {"home", "", kHomeFrame - 1},
        {"about", shell::kAboutLauncher, kHomeFrame - 1},
        {"quiz", shell::kQuizLauncher, kHomeFrame - 1},
        {"grammar", shell::kGrammarLauncher, kHomeFrame - 1},
        {"vocabulary", shell::kVocabularyLauncher, kHomeFrame - 1},
        {"recorder", shell::kRecorderLauncher, kHomeFrame - 1},
    };
    const std::string_view watched[] = {"", lessons::kLinesPath, lessons::kTrackNames[0], shell::kAboutPanel, practice::kQuizPanel, practice::kVocabularyPanel, practice::kRecorderPanel, grammar::kSectionPath, lessons::kDelaySettingPath};
    for (const Screen& screen : screens) {
        SCOPED_TRACE(screen.name);
        course_.reset();
        // The headless platform belongs to the fixture and outlives each course, so its flag is
        // cleared by hand; one left set would spoil the check in the next round.
        headless_.platform.exited = false;
        open();
        ASSERT_FALSE(HasFatalFailure());
        tick(screen.introTicks);
        if (!screen.open.empty()) {
            click(screen.open);
            tick(30);
        }
        // Frame and play state for each watched clip, or -1 and false for one not on the stage. A
        // clip that appears or goes because of the key therefore counts as a change as well.
        std::vector<std::pair<int, bool>> before;
        for (std::string_view path : watched) {
            rt::Clip* c = path[0] ? root().findClip(path) : &root();
            before.emplace_back(c ? c->currentFrame() : -1, c && c->isPlaying());
        }
        const auto cancelled = stage().cancelledKeys();
        // push processes the event without running a frame, so any difference from the readings in
        // before comes from the key and not from the timelines.
        push(rt::PlatformEvent::Type::KeyDown, rt::Key::Back);
        EXPECT_EQ(stage().cancelledKeys(), cancelled + 1);
        EXPECT_FALSE(stage().exited());
        EXPECT_FALSE(headless_.platform.exited);
        for (std::size_t i = 0; i < std::size(watched); ++i) {
            SCOPED_TRACE(watched[i]);
            rt::Clip* c = watched[i][0] ? root().findClip(watched[i]) : &root();
            EXPECT_EQ(std::make_pair(c ? c->currentFrame() : -1, c && c->isPlaying()), before[i]);
        }
        // Any other key is left alone.
        push(rt::PlatformEvent::Type::KeyDown, rt::Key::Other);
        EXPECT_EQ(stage().cancelledKeys(), cancelled + 1);
    }
}

TEST_F(Startup, LeavingTheForegroundStopsTheBackgroundSoundAndComingBackResumesIt) {
    openHome();
    ASSERT_FALSE(HasFatalFailure());
    rt::Clip& low = clip("soundbackground.soundown");
    rt::Clip& high = clip("soundbackground.soundup");
    // Without these conditions the checks for silence further down would also hold for layers that
    // were not playing or had no sound in the first place.
    ASSERT_TRUE(low.isPlaying());
    ASSERT_TRUE(high.isPlaying());
    ASSERT_TRUE(low.hasSound());
    ASSERT_TRUE(high.hasSound());

    push(rt::PlatformEvent::Type::Deactivate);
    EXPECT_FALSE(low.isPlaying());
    EXPECT_FALSE(high.isPlaying());
    const int lowFrame = low.currentFrame(), highFrame = high.currentFrame();
    tick(50);
    EXPECT_EQ(low.currentFrame(), lowFrame);
    EXPECT_EQ(high.currentFrame(), highFrame);

    push(rt::PlatformEvent::Type::Activate);
    EXPECT_TRUE(low.isPlaying());
    EXPECT_TRUE(high.isPlaying());
    tick();
    // Play goes on from the frame where it stopped, one frame further after one tick. The
    // remainder handles the last frame: in a clip of 10 frames, 4 gives 5 and 10 gives 1.
    EXPECT_EQ(low.currentFrame(), lowFrame % low.totalFrames() + 1);
    EXPECT_EQ(high.currentFrame(), highFrame % high.totalFrames() + 1);
}

// --- the lifecycle handlers on small libraries without (all of) the
// background sound ---------------------------------------------------------------

rt::SymbolDef clipSymbol(const std::string& name, int frames, std::vector<rt::Placement> children = {}) {
    // The symbol gets no frame actions here, so a clip made from it plays once placed and does not
    // stop itself.
    rt::SymbolDef symbol;
    symbol.name = name;
    symbol.kind = rt::SymbolKind::Clip;
    rt::ClipDef def;
    def.frameCount = frames;
    def.children = std::move(children);
    symbol.body = def;
    return symbol;
}

rt::Placement placed(std::string_view name, const std::string& symbol, int last) {
    rt::Placement p;
    p.instanceName = name;
    p.symbol = symbol;
    p.firstFrame = 1;
    p.lastFrame = last;
    return p;
}

// Deactivate looks for the background, then soundown, then soundup, and gives up at the first one
// missing. Without soundown, the soundup that is there goes on playing; without soundup, soundown
// has been stopped by then. Activate follows the same order.
TEST(StartupLifecycle, AMissingBackgroundSoundSilencesTheHandlerFromThatPieceOn) {
    struct Case {
        std::string_view name;
        bool background, low, high;
        bool lowStopped, highStopped;  // after a deactivate
    };
    const Case cases[] = {
        {"all there", true, true, true, true, true},
        {"no soundbackground", false, true, true, false, false},
        {"no soundown", true, false, true, false, false},
        {"no soundup", true, true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The pieces that are missing from the background stand elsewhere on
        // the root under other names, so that their state can be seen.
        rt::Library library;
        library.rootSymbol = "main";
        std::vector<rt::Placement> inside, onRoot;
        (c.low ? inside : onRoot).push_back(placed(c.low ? shell::kBackgroundLayerDown : "lowElsewhere", "loop", 1));
        (c.high ? inside : onRoot).push_back(placed(c.high ? shell::kBackgroundLayerUp : "highElsewhere", "loop", 1));
        library.symbols["loop"] = clipSymbol("loop", 10);
        library.symbols["background"] = clipSymbol("background", 1, inside);
        onRoot.push_back(placed(c.background ? shell::kBackgroundSoundPath : "elsewhere", "background", 2));
        rt::SymbolDef root = clipSymbol("main", 2, onRoot);
        // Frame 1 runs the shell's set-up, which puts the lifecycle handlers in place. This root
        // has none of the course's buttons, so the set-up has to manage without them. The action
        // is added before the symbol is copied into the library.
        std::get<rt::ClipDef>(root.body).actions[1] = rt::FrameAction{std::string(shell::kSetUpAction), {}};
        library.symbols["main"] = root;

        rt::ActionRegistry actions;
        rt::Requirements needs;
        shell::install(actions, needs, shell::Settings{});
        rt::HeadlessServices headless;
        rt::Stage stage(library, actions, headless.services());
        stage.start();

        // Each case places both loops, in the container or directly on the root, so findClip has a
        // clip to return. In the case without soundown, low is found as lowElsewhere and high
        // inside the container.
        auto loopAt = [&](bool inBackground, std::string_view name, std::string_view elsewhere) -> rt::Clip& {
            const std::string_view holder = c.background ? shell::kBackgroundSoundPath : "elsewhere";
            return *stage.root().findClip(inBackground ? rt::childPath(holder, name) : std::string(elsewhere));
        };
        rt::Clip& low = loopAt(c.low, shell::kBackgroundLayerDown, "lowElsewhere");
        rt::Clip& high = loopAt(c.high, shell::kBackgroundLayerUp, "highElsewhere");
        ASSERT_TRUE(low.isPlaying());
        ASSERT_TRUE(high.isPlaying());

        rt::PlatformEvent leave;
        leave.type = rt::PlatformEvent::Type::Deactivate;
        headless.events.push(leave);
        stage.processEvents();
        EXPECT_EQ(!low.isPlaying(), c.lowStopped);
        EXPECT_EQ(!high.isPlaying(), c.highStopped);

        // Both loops are stopped by hand, so one that plays after Activate can only have been
        // started by the handler. The same flags serve both directions: what the handler could
        // stop is what it starts again.
        low.stop();
        high.stop();
        rt::PlatformEvent back;
        back.type = rt::PlatformEvent::Type::Activate;
        headless.events.push(back);
        stage.processEvents();
        EXPECT_EQ(low.isPlaying(), c.lowStopped);
        EXPECT_EQ(high.isPlaying(), c.highStopped);
        EXPECT_FALSE(stage.exited());
    }
}

}  // namespace
}  // namespace shell_test
