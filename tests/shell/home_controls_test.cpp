// The home controls at the home frame: narration play, pause and stop, the
// line and delay steppers, the clock, the launchers, the picture steppers,
// the web links and exit.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "home_fixture.h"

namespace shell_test {
namespace {

// A reference to the lessons' own list, so the tests follow its order. Index 0 is mysound, the
// track that the play button acts on.
constexpr const auto& kTracks = lessons::kTrackNames;

// Each test starts at the home frame. Most take a snapshot of the playheads, click one control and
// compare, which works to the exact frame because no tick runs between snapshot and check.
class HomeControls : public Run {
protected:
    void SetUp() override { openHome(); }

    // Every track playing from its own frame, and a delay running.
    void everythingRunning() {
        const int frames[] = {160, 176, 257, 340};  // just past each first cue
        // Starting beyond the first cue matters, since a track halts there: mysound would stop on
        // 155, so it starts on 160 and is still playing five ticks later.
        for (std::size_t i = 0; i < kTracks.size(); ++i) clip(kTracks[i]).gotoAndPlay(frames[i]);
        lessons::delayStart(stage(), "t4");
        tick(5);
        // Guards the callers: a test that a control resets the delay would prove nothing if the
        // delay were not running. A failure here leaves this helper, not the test that called it.
        ASSERT_TRUE(delay().isPlaying());
    }
    // Frame and playing state are compared as one value, so a track on the right frame in the
    // wrong state still fails.
    struct Playhead {
        int frame;
        bool playing;
        bool operator==(const Playhead&) const = default;
    };
    Playhead at(std::string_view path) { return {clip(path).currentFrame(), clip(path).isPlaying()}; }
    // Both halves count: a delay halted midway or one playing from frame 1 is not reset.
    bool delayReset() { return delay().currentFrame() == 1 && !delay().isPlaying(); }
};

TEST_F(HomeControls, PlayPauseAndStopActOnTheTracksAsTabled) {
    // PlaysOn keeps the frame and must be playing afterwards, Untouched keeps both as they were,
    // Halted keeps the frame but stops, and Rewound is stopped on frame 1.
    enum class Track { PlaysOn, Untouched, Halted, Rewound };
    struct Case {
        std::string_view control;
        Track first;   // mysound
        Track others;  // mysound2..4
    };
    const Case cases[] = {
        {shell::kPlayButton, Track::PlaysOn, Track::Untouched},
        {shell::kPauseButton, Track::Halted, Track::Halted},
        {shell::kStopButton, Track::Rewound, Track::Rewound},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        // The line is set before the tracks because entering a line can start its narration.
        // everythingRunning then puts all four tracks and the delay into a known state.
        clip(lessons::kLinesPath).gotoAndStop(100);
        everythingRunning();
        if (c.first == Track::PlaysOn) clip(lessons::kTrackNames[0]).stop();  // play must set it going
        std::vector<Playhead> before;
        for (std::string_view t : kTracks) before.push_back(at(t));
        const Playhead lines = at(lessons::kLinesPath);

        click(c.control);
        for (std::size_t i = 0; i < kTracks.size(); ++i) {
            SCOPED_TRACE(kTracks[i]);
            // The first track has its own expectation because play acts on it alone, while pause
            // and stop treat all four alike.
            const Track expected = i == 0 ? c.first : c.others;
            const Playhead now = at(kTracks[i]);
            switch (expected) {
                case Track::PlaysOn: EXPECT_EQ(now, (Playhead{before[i].frame, true})); break;
                case Track::Untouched: EXPECT_EQ(now, before[i]); break;
                case Track::Halted: EXPECT_EQ(now, (Playhead{before[i].frame, false})); break;
                case Track::Rewound: EXPECT_EQ(now, (Playhead{1, false})); break;
            }
        }
        EXPECT_TRUE(delayReset());
        // None of the three buttons may move the lines or set them playing.
        EXPECT_EQ(at(lessons::kLinesPath), lines);
    }
}

TEST_F(HomeControls, PauseThenPlayOnAnotherTracksLineLeavesThatTrackStopped) {
    clip(lessons::kLinesPath).gotoAndStop(100);  // narrated by mysound2
    ASSERT_TRUE(clip(lessons::kTrackNames[1]).isPlaying());
    clip(lessons::kTrackNames[0]).gotoAndStop(400);
    click(shell::kPauseButton);
    const int frame2 = clip(lessons::kTrackNames[1]).currentFrame();
    click(shell::kPlayButton);
    tick(10);
    EXPECT_FALSE(clip(lessons::kTrackNames[1]).isPlaying());
    EXPECT_EQ(clip(lessons::kTrackNames[1]).currentFrame(), frame2);
    EXPECT_EQ(clip(lessons::kTrackNames[0]).currentFrame(), 410);
}

TEST_F(HomeControls, StopThenPlayNarratesFromFrameOneToTheFirstCue) {
    clip(lessons::kLinesPath).gotoAndStop(120);
    click(shell::kStopButton);
    click(shell::kPlayButton);
    // Stop put the track on frame 1, so 153 ticks give 154 and one more gives 155, where the cue
    // halts it. The line stays on 120 throughout, as this cue does not advance it.
    tick(153);
    EXPECT_EQ(clip(lessons::kTrackNames[0]).currentFrame(), 154);
    EXPECT_TRUE(clip(lessons::kTrackNames[0]).isPlaying());
    tick();
    EXPECT_EQ(clip(lessons::kTrackNames[0]).currentFrame(), 155);
    EXPECT_FALSE(clip(lessons::kTrackNames[0]).isPlaying());
    EXPECT_EQ(clip(lessons::kLinesPath).currentFrame(), 120);
}

TEST_F(HomeControls, LineSteppersMoveOneLineAndCancelAPendingAdvance) {
    struct Case {
        std::string_view control;
        int from, to;
    };
    const Case cases[] = {{shell::kNextLineButton, 36, 37}, {shell::kPreviousLineButton, 37, 36}, {shell::kNextLineButton, 280, 280}, {shell::kPreviousLineButton, 1, 1}, {shell::kNextLineButton, 80, 81}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.control) + " from " + std::to_string(c.from));
        clip(lessons::kLinesPath).gotoAndStop(c.from);
        // Started after the jump to the line, so it is the click that has to cancel it.
        lessons::delayStart(stage(), "t1");
        click(c.control);
        EXPECT_EQ(at(lessons::kLinesPath), (Playhead{c.to, false}));
        EXPECT_TRUE(delayReset());
        tick(30);  // the longest "t1" delay has passed: nothing advances
        EXPECT_EQ(clip(lessons::kLinesPath).currentFrame(), c.to);
    }
}

// At the last line a step enters no frame, so the line's actions do not run again. If they did,
// the narration would go back to the start of that line.
TEST_F(HomeControls, StepsAtTheEndsRunNothing) {
    clip(lessons::kLinesPath).gotoAndStop(280);
    // Lets the narration move away from where the line started it, so that a restart would show as
    // a different frame.
    tick(20);
    const Playhead narration = at(lessons::kTrackNames[3]);
    click(shell::kNextLineButton);
    EXPECT_EQ(at(lessons::kTrackNames[3]).frame, narration.frame);
    EXPECT_TRUE(clip(lessons::kTrackNames[3]).isPlaying());
}

// One control's visibility decides for all three: each gets the opposite of what nextt shows.
// Toggling them one by one would give the same result in the first two clicks, so the last part
// sets them at odds.
TEST_F(HomeControls, TheClockShowsAndHidesTheDelayControlsByWhatNexttShows) {
    const std::string_view trio[] = {shell::kNextDelayButton, shell::kPreviousDelayButton, lessons::kDelaySettingPath};
    auto shown = [&] {
        std::vector<bool> v;
        for (std::string_view name : trio) v.push_back(object(name).visible());
        return v;
    };
    click(shell::kClock);
    EXPECT_EQ(shown(), (std::vector<bool>{true, true, true}));
    click(shell::kClock);
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, false}));
    // Only nextt is read: with it hidden and the others shown, all three show.
    object(shell::kPreviousDelayButton).setVisible(true);
    object(lessons::kDelaySettingPath).setVisible(true);
    // nextt is hidden while the other two are shown. Separate toggles would now hide those two,
    // but the shared rule shows all three.
    click(shell::kClock);
    EXPECT_EQ(shown(), (std::vector<bool>{true, true, true}));
}

TEST_F(HomeControls, DelaySteppersMoveTheSettingAndLeaveARunningDelayAlone) {
    click(shell::kClock);
    rt::Clip& timerr = clip(lessons::kDelaySettingPath);
    timerr.gotoAndStop(2);
    lessons::delayStart(stage(), "t4");
    tick(10);
    // Taken after ten ticks of the delay. The clicks that follow take no ticks, so the five after
    // them must put it exactly five frames further on.
    const Playhead running = at(lessons::kDelayPath);
    click(shell::kNextDelayButton);
    EXPECT_EQ(at(lessons::kDelaySettingPath), (Playhead{3, false}));
    click(shell::kPreviousDelayButton);
    // The setting goes from 2 to 3, then back to 2 and 1. A further step back stays on 1, and the
    // check below does the same at the upper end.
    click(shell::kPreviousDelayButton);
    EXPECT_EQ(at(lessons::kDelaySettingPath), (Playhead{1, false}));
    click(shell::kPreviousDelayButton);
    EXPECT_EQ(timerr.currentFrame(), 1);
    // The same delay runs on with the length it started with.
    tick(5);
    EXPECT_EQ(at(lessons::kDelayPath), (Playhead{running.frame + 5, true}));

    timerr.gotoAndStop(timerr.totalFrames());
    click(shell::kNextDelayButton);
    EXPECT_EQ(timerr.currentFrame(), timerr.totalFrames());
}

TEST_F(HomeControls, PictureSteppersPageLessonmovieAndTouchNothingElse) {
    rt::Clip& pages = clip(shell::kLessonPagesPath);
    clip(lessons::kLinesPath).gotoAndStop(50);
    lessons::delayStart(stage(), "t4");
    tick(3);
    // No tick runs after these snapshots, so any difference at the end comes from the page buttons
    // themselves.
    const Playhead narration = at(lessons::kTrackNames[0]), delayBefore = at(lessons::kDelayPath), lines = at(lessons::kLinesPath);
    ASSERT_EQ(pages.currentFrame(), 1);
    click(shell::kPreviousPageButton);
    EXPECT_EQ(at(shell::kLessonPagesPath), (Playhead{1, false}));
    click(shell::kNextPageButton);
    click(shell::kNextPageButton);
    EXPECT_EQ(at(shell::kLessonPagesPath), (Playhead{3, false}));
    // Two steps on from page 1 gave 3, and this one gives 2. Steps before the first page and after
    // the last leave the page unchanged.
    click(shell::kPreviousPageButton);
    EXPECT_EQ(pages.currentFrame(), 2);
    pages.gotoAndStop(pages.totalFrames());
    click(shell::kNextPageButton);
    EXPECT_EQ(pages.currentFrame(), pages.totalFrames());
    EXPECT_EQ(at(lessons::kTrackNames[0]), narration);
    EXPECT_EQ(at(lessons::kDelayPath), delayBefore);
    EXPECT_EQ(at(lessons::kLinesPath), lines);
}

// Every launcher but `about` opens its target, halts the narration where it
// stands and cancels the pending advance.
TEST_F(HomeControls, LaunchersOpenTheirTargetHaltNarrationAndResetTheDelay) {
    struct Case {
        std::string_view control;
        std::string_view target;
        int openingFrame;  // 0: plays on from where it stands
    };
    const Case cases[] = {
        {shell::kGrammarLauncher, grammar::kSectionPath, 2}, {shell::kQuizLauncher, practice::kQuizPanel, 2}, {shell::kVocabularyLauncher, practice::kVocabularyPanel, 0}, {shell::kRecorderLauncher, practice::kRecorderPanel, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        // Each case gets a new course, so a panel or section opened by the previous launcher
        // cannot affect it.
        course_.reset();
        openHome();
        // A fatal failure inside openHome returns from that helper alone, so it is checked here
        // before its result is used.
        ASSERT_FALSE(HasFatalFailure());
        clip(lessons::kLinesPath).gotoAndStop(60);
        everythingRunning();
        std::vector<int> frames;
        for (std::string_view t : kTracks) frames.push_back(clip(t).currentFrame());
        // Needed for the launcher whose opening frame is 0: its target starts playing without a
        // jump, so it must still be on the frame it had before the click.
        const int targetFrame = clip(c.target).currentFrame();

        click(c.control);
        EXPECT_EQ(clip(c.target).currentFrame(), c.openingFrame ? c.openingFrame : targetFrame);
        EXPECT_TRUE(clip(c.target).isPlaying());
        for (std::size_t i = 0; i < kTracks.size(); ++i) {
            SCOPED_TRACE(kTracks[i]);
            EXPECT_EQ(at(kTracks[i]), (Playhead{frames[i], false}));
        }
        EXPECT_TRUE(delayReset());
        // Long enough to show that the halt lasts: no pending advance moves the line off 60, and
        // nothing sets a track going again.
        tick(200);
        EXPECT_EQ(clip(lessons::kLinesPath).currentFrame(), 60);
        for (std::string_view t : kTracks) EXPECT_FALSE(clip(t).isPlaying()) << t;
    }
}

// The exception among the launchers: with all tracks and a delay running, opening the about panel
// leaves each on its frame and playing.
TEST_F(HomeControls, TheAboutLauncherHaltsNothing) {
    clip(lessons::kLinesPath).gotoAndStop(60);
    everythingRunning();
    std::vector<Playhead> before;
    for (std::string_view t : kTracks) before.push_back(at(t));
    const Playhead delayBefore = at(lessons::kDelayPath);
    click(shell::kAboutLauncher);
    EXPECT_EQ(at(shell::kAboutPanel), (Playhead{2, true}));
    for (std::size_t i = 0; i < kTracks.size(); ++i) EXPECT_EQ(at(kTracks[i]), before[i]) << kTracks[i];
    EXPECT_EQ(at(lessons::kDelayPath), delayBefore);
}

TEST_F(HomeControls, TheRecorderAsksForTheMicrophoneOnlyWhenNotGranted) {
    struct Case {
        rt::MicPermission permission;
        int requests;
    };
    const Case cases[] = {
        {rt::MicPermission::Granted, 0}, {rt::MicPermission::Unknown, 1}, {rt::MicPermission::Denied, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.permission));
        headless_.microphone.setPermission(c.permission);
        // The counter runs on over the cases, so each one compares the difference made by its own
        // click.
        const int before = headless_.microphone.requests;
        click(shell::kRecorderLauncher);
        EXPECT_EQ(headless_.microphone.requests - before, c.requests);
        // The panel opens at once, whatever the answer will be.
        EXPECT_EQ(clip(practice::kRecorderPanel).currentFrame(), 2);
        // Closes the panel again, so that finding it on frame 2 in the next case can come from
        // that case's click alone.
        clip(practice::kRecorderPanel).gotoAndStop(1);
    }
}

// The first link is clicked again at the end to show that a repeated click opens its address once
// more, in the order of the clicks.
TEST_F(HomeControls, TheWebLinksOpenTheirAddressesInTheBrowser) {
    click(shell::kSocialPageButton);
    click(shell::kWebsiteButton);
    click(shell::kSocialPageButton);
    EXPECT_EQ(headless_.web.opened,
              (std::vector<std::string>{"https://social.example.org/gradedcourse", "https://www.example.org/gradedcourse",
                                        "https://social.example.org/gradedcourse"}));
}

TEST_F(HomeControls, AnAddressThatIsNotAWebPageIsNeverHandedToTheOpener) {
    course_.reset();
    // The course is opened anew with a file path and a script in place of the two web addresses,
    // as the one from SetUp has the usual ones.
    open({"file:///etc/passwd", "javascript:alert(1)"});
    ASSERT_FALSE(HasFatalFailure());
    // The run starts on frame 1, so one tick fewer than the home frame's number leads there.
    tick(kHomeFrame - 1);
    click(shell::kSocialPageButton);
    click(shell::kWebsiteButton);
    EXPECT_TRUE(headless_.web.opened.empty());
}

// Two panels are open and a line has been chosen, and a single click still ends the run without a
// further tick. Both the stage and the platform must report it, with code 0.
TEST_F(HomeControls, ExitEndsTheRunAtOnceFromAnyState) {
    click(shell::kAboutLauncher);
    click(shell::kQuizLauncher);
    clip(lessons::kLinesPath).gotoAndStop(90);
    click(shell::kExitButton);
    EXPECT_TRUE(stage().exited());
    EXPECT_EQ(stage().exitCode(), 0);
    EXPECT_TRUE(headless_.platform.exited);
    EXPECT_EQ(headless_.platform.exitCode, 0);
}

TEST_F(HomeControls, TheGrammarLauncherPlaysItsHoverOnRollOverAndOut) {
    rt::Clip& launcher = clip(shell::kGrammarLauncher);
    EXPECT_FALSE(launcher.isPlaying());
    over(shell::kGrammarLauncher);
    EXPECT_TRUE(launcher.isPlaying());
    // Stopped between the two events so that rolling out has to start the animation by itself.
    launcher.stop();
    out(shell::kGrammarLauncher);
    EXPECT_TRUE(launcher.isPlaying());
    tick(100);
    EXPECT_TRUE(launcher.isPlaying());  // nothing stops it
}

}  // namespace
}  // namespace shell_test
