// The lesson player on the default package, headless: the line action, the
// cue and the delay joined into the loop, with the home controls and the
// lesson menu driving it as the learner would.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string_view>

#include "lessons/auto_advance.h"
#include "lessons/line_table.h"
#include "lessons/narration_tracks.h"
#include "support/course_run.h"

namespace {

using lessons::kTrackLines;

class LessonPlayer : public test_support::CourseRun {
protected:
    void SetUp() override {
        openCourse(COURSE_DEFAULT_PACKAGE, headless_.services());
        if (HasFatalFailure()) return;
        // The intro plays to the home frame, where the controls are all wired.
        tickUntil([&] { return root().currentFrame() == test_support::kHomeFrame; }, 400);
    }

    rt::Clip& txtcon() { return clip(lessons::kLinesPath); }
    rt::Clip& delay() { return clip(lessons::kDelayPath); }
    rt::Clip& track(int index) { return clip(kTrackLines[index].name); }
    rt::Clip& trackOf(int line) { return track(lessons::trackOfLine(line)); }

    // The learner's setting, as nextt and prevt would leave timerr: a label,
    // or none (timerr's frame without a label).
    void setDelay(std::optional<std::string_view> label) {
        rt::Clip& timerr = clip(lessons::kDelaySettingPath);
        if (label) {
            timerr.gotoAndStop(*label);
            return;
        }
        for (int f = 1; f <= timerr.totalFrames(); ++f) {
            bool labelled = false;
            for (const auto& [name, frame] : timerr.def().labels) labelled |= frame == f;
            if (!labelled) return timerr.gotoAndStop(f);
        }
        FAIL() << "timerr has no frame without a setting";
    }

    // Enters line k from elsewhere, as a step or a jump does.
    void enterLine(int k) {
        if (txtcon().currentFrame() == k) txtcon().gotoAndStop(k == 1 ? 2 : 1);
        txtcon().gotoAndStop(k);
    }

    bool onCue(rt::Clip& track) {
        auto it = track.def().actions.find(track.currentFrame());
        return !track.isPlaying() && it != track.def().actions.end() && it->second.name == lessons::kCueAction;
    }
    // Ticks until the track stops on a cue frame; returns that tick.
    std::uint64_t untilCue(rt::Clip& track) {
        tickUntil([&] { return onCue(track); }, 600);
        return now();
    }
};

TEST_F(LessonPlayer, RoadOfOneTapForLessonThree) {
    setDelay("t2");
    click("lessonmenu.lesson3");

    // Line 71's action, then the rest of the menu's jump.
    EXPECT_EQ(txtcon().currentFrame(), 71);
    EXPECT_FALSE(txtcon().isPlaying());
    EXPECT_EQ(clip(lessons::kTitlePath).currentFrame(), 3);
    EXPECT_EQ(labelOf(clip(shell::kLessonSummaryPath)), "L3");
    EXPECT_EQ(labelOf(clip(practice::kVocabularyPanel)), "textls3");
    rt::Clip& mysound = track(0);
    EXPECT_EQ(mysound.currentFrame(), mysound.frameOfLabel("s71"));
    EXPECT_TRUE(mysound.isPlaying());
    EXPECT_EQ(labelOf(clip(lessons::kSpeakersPath)), "l3woman1");
    EXPECT_FALSE(track(1).isPlaying());
    EXPECT_EQ(delay().currentFrame(), 1);
    EXPECT_FALSE(delay().isPlaying());

    // mysound plays line 71's segment to its cue; the delay starts at "t2".
    const std::uint64_t cueTick = untilCue(mysound);
    const int label = delay().frameOfLabel("t2");
    EXPECT_EQ(delay().currentFrame(), label);
    EXPECT_TRUE(delay().isPlaying());
    EXPECT_EQ(txtcon().currentFrame(), 71);

    // At frame 97 the delay stops and txtcon plays on; line 72 comes next tick.
    tick(97 - label);
    EXPECT_EQ(now(), cueTick + (97 - label));
    EXPECT_EQ(delay().currentFrame(), 97);
    EXPECT_FALSE(delay().isPlaying());
    EXPECT_TRUE(txtcon().isPlaying());
    EXPECT_EQ(txtcon().currentFrame(), 71);
    tick();
    EXPECT_EQ(txtcon().currentFrame(), 72);
    EXPECT_FALSE(txtcon().isPlaying());
    EXPECT_EQ(mysound.currentFrame(), mysound.frameOfLabel("s72"));
    EXPECT_TRUE(mysound.isPlaying());

    // At line 81 the narration passes to mysound2; at line 90 the title turns.
    tickUntil([&] { return txtcon().currentFrame() == 81; }, 20000);
    EXPECT_EQ(track(1).currentFrame(), track(1).frameOfLabel("s81"));
    EXPECT_TRUE(track(1).isPlaying());
    EXPECT_EQ(clip(lessons::kTitlePath).currentFrame(), 3);
    tickUntil([&] { return txtcon().currentFrame() == 90; }, 20000);
    EXPECT_EQ(clip(lessons::kTitlePath).currentFrame(), 4);
    EXPECT_EQ(labelOf(clip(shell::kLessonSummaryPath)), "L4");
    EXPECT_EQ(labelOf(clip(practice::kVocabularyPanel)), "textls3") << "crossing a lesson leaves the vocabulary alone";
}

TEST_F(LessonPlayer, EveryLineRunsItsRowOfTheLineTable) {
    // Telling rows: line -> speaker.
    const std::map<int, std::string> telling{
        {1, "l1man1"},  {2, "l1man2"},    {36, "l1man1"},   {37, "l2man1"},   {43, "l2man1"},
        {44, "l2man2"}, {45, "l2man1"},   {80, "l3man1"},   {81, "l3woman1"}, {215, "nophoto"},
        {233, "nophoto"}, {239, "l9man1"}, {254, "l10man1"}, {280, "l10man2"},
    };
    setDelay(std::nullopt);
    enterLine(280);
    for (int k = 1; k <= 280; ++k) {
        SCOPED_TRACE("line " + std::to_string(k));
        const int lesson = lessons::lessonOfLine(k);
        const int home = lessons::trackOfLine(k);
        // A delay under way and a title that is not the line's, so that the
        // line action shows what it touches and what it leaves alone.
        lessons::delayStart(stage(), "t4");
        tick(3);
        const int delayFrame = delay().currentFrame();
        clip(lessons::kTitlePath).gotoAndStop(lesson % 10 + 1);
        struct Seen {
            int frame;
            bool playing;
        };
        std::vector<Seen> before;
        for (int t = 0; t < lessons::kTrackCount; ++t) before.push_back({track(t).currentFrame(), track(t).isPlaying()});

        txtcon().gotoAndStop(k);

        EXPECT_EQ(txtcon().currentFrame(), k);
        EXPECT_FALSE(txtcon().isPlaying());
        const bool title = (k == lessons::kLessonLines[lesson - 1].first || k == lessons::kLessonLines[lesson - 1].last) &&
                           k != 280;
        EXPECT_EQ(clip(lessons::kTitlePath).currentFrame(), title ? lesson : lesson % 10 + 1);
        rt::Clip& own = track(home);
        EXPECT_EQ(own.currentFrame(), own.frameOfLabel("s" + std::to_string(k)));
        EXPECT_TRUE(own.isPlaying());
        for (int t = 0; t < lessons::kTrackCount; ++t) {
            if (t == home) continue;
            EXPECT_EQ(track(t).currentFrame(), before[t].frame) << kTrackLines[t].name;
            EXPECT_EQ(track(t).isPlaying(), before[t].playing) << kTrackLines[t].name;
        }
        const std::string speaker = labelOf(clip(lessons::kSpeakersPath));
        EXPECT_TRUE(lessons::speakerBelongsToLesson(speaker, lesson)) << speaker;
        EXPECT_FALSE(clip(lessons::kSpeakersPath).isPlaying());
        if (telling.count(k)) {
            EXPECT_EQ(speaker, telling.at(k));
        }
        EXPECT_EQ(delay().currentFrame(), delayFrame);
        EXPECT_TRUE(delay().isPlaying());
    }
}

TEST_F(LessonPlayer, TheNextLineComesOneDelayAfterTheCue) {
    struct Case {
        const char* setting;
        int endFrame;
    };
    for (const Case& c : {Case{"t1", 25}, Case{"t2", 97}, Case{"t3", 215}, Case{"t4", 385}}) {
        SCOPED_TRACE(c.setting);
        setDelay(c.setting);
        enterLine(10);
        const std::uint64_t cueTick = untilCue(track(0));
        const int label = delay().frameOfLabel(c.setting);
        ASSERT_GT(label, 1);
        EXPECT_EQ(delay().currentFrame(), label);
        // txtcon stands on line 10 until tick T + (E - L), and enters line 11
        // on the tick after.
        tickUntil([&] { return txtcon().currentFrame() != 10; }, 400);
        EXPECT_EQ(now(), cueTick + (c.endFrame - label) + 1);
        EXPECT_EQ(txtcon().currentFrame(), 11);
        EXPECT_EQ(delay().currentFrame(), c.endFrame);
        EXPECT_FALSE(delay().isPlaying());
    }
}

TEST_F(LessonPlayer, WithoutASettingTheLineWaits) {
    setDelay(std::nullopt);
    enterLine(5);
    untilCue(track(0));
    tick(1000);
    EXPECT_EQ(txtcon().currentFrame(), 5);
    EXPECT_FALSE(txtcon().isPlaying());
    EXPECT_FALSE(delay().isPlaying());
    EXPECT_TRUE(onCue(track(0)));
    // The learner goes on; the line so entered narrates, and the loop halts again.
    click(shell::kNextLineButton);
    EXPECT_EQ(txtcon().currentFrame(), 6);
    untilCue(track(0));
    tick(500);
    EXPECT_EQ(txtcon().currentFrame(), 6);
}

TEST_F(LessonPlayer, AnotherSettingIsReadAtTheNextCueOnly) {
    setDelay("t4");
    enterLine(12);
    const std::uint64_t cueTick = untilCue(track(0));
    // The learner steps timerr to "no auto-advance" while the t4 delay runs:
    // that delay still ends on 385, and the next cue finds no setting.
    click(shell::kClock);
    for (int i = 0; i < 10 && clip(lessons::kDelaySettingPath).currentLabel(); ++i) click(shell::kNextDelayButton);
    ASSERT_EQ(clip(lessons::kDelaySettingPath).currentLabel(), nullptr);
    tickUntil([&] { return txtcon().currentFrame() == 13; }, 400);
    EXPECT_EQ(now(), cueTick + (385 - delay().frameOfLabel("t4")) + 1);
    untilCue(track(0));
    tick(500);
    EXPECT_EQ(txtcon().currentFrame(), 13);
}

TEST_F(LessonPlayer, LessonBoundariesByAutoAdvanceAndBySteps) {
    // Auto-advance from lesson 1 into lesson 2: title and conver1 follow.
    setDelay("t1");
    enterLine(35);
    tickUntil([&] { return txtcon().currentFrame() == 36; }, 1000);
    EXPECT_EQ(clip(lessons::kTitlePath).currentFrame(), 1);
    tickUntil([&] { return txtcon().currentFrame() == 37; }, 1000);
    EXPECT_EQ(clip(lessons::kTitlePath).currentFrame(), 2);
    EXPECT_EQ(labelOf(clip(shell::kLessonSummaryPath)), "L2");

    // By steps, both ways, at two boundaries.
    struct Step {
        std::string_view control;
        int from, to, title;
        const char* conver;
    };
    const Step steps[] = {
        {shell::kPreviousLineButton, 37, 36, 1, "L2"},  // lessontitel's frame 1 leaves conver1 alone
        {shell::kNextLineButton, 36, 37, 2, "L2"},
        {shell::kNextLineButton, 89, 90, 4, "L4"},
        {shell::kPreviousLineButton, 90, 89, 3, "L3"},
        {shell::kNextLineButton, 187, 188, 7, "l7"},
        {shell::kPreviousLineButton, 254, 253, 9, "l9"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.control) + " from " + std::to_string(s.from));
        if (txtcon().currentFrame() != s.from) enterLine(s.from);
        click(s.control);
        EXPECT_EQ(txtcon().currentFrame(), s.to);
        EXPECT_EQ(clip(lessons::kTitlePath).currentFrame(), s.title);
        EXPECT_EQ(labelOf(clip(shell::kLessonSummaryPath)), s.conver);
    }
}

TEST_F(LessonPlayer, AfterLine280TheCourseStartsOver) {
    setDelay("t1");
    enterLine(254);
    enterLine(279);
    tickUntil([&] { return txtcon().currentFrame() == 280; }, 1000);
    EXPECT_EQ(clip(lessons::kTitlePath).currentFrame(), 10) << "line 280 sets no title of its own";
    tickUntil([&] { return txtcon().currentFrame() == 1; }, 1000);
    EXPECT_EQ(clip(lessons::kTitlePath).currentFrame(), 1);
    EXPECT_EQ(track(0).currentFrame(), track(0).frameOfLabel("s1"));
    EXPECT_TRUE(track(0).isPlaying());
    EXPECT_EQ(labelOf(clip(lessons::kSpeakersPath)), "l1man1");
    EXPECT_TRUE(onCue(track(3))) << "line 280's narration stopped at its own cue";
    // And the loop carries on.
    tickUntil([&] { return txtcon().currentFrame() == 2; }, 1000);
}

TEST_F(LessonPlayer, PlayPauseAndStopActOnTheTracksAsTabled) {
    struct Case {
        std::string_view control;
        // Expected for mysound and for the other three: the frame kept (or 1)
        // and whether it plays.
        bool mysoundPlays, mysoundRewound, othersPlay, othersRewound;
    };
    const Case cases[] = {
        {shell::kPlayButton, true, false, true, false},
        {shell::kPauseButton, false, false, false, false},
        {shell::kStopButton, false, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        // Line 80's narration is halted half-way; line 81's plays on mysound2
        // and a delay is pending.
        enterLine(80);
        tick(20);
        track(0).stop();
        click(shell::kNextLineButton);
        tick(5);
        lessons::delayStart(stage(), "t3");
        const int line = txtcon().currentFrame();
        const int mysoundAt = track(0).currentFrame();
        const int mysound2At = track(1).currentFrame();

        click(c.control);

        EXPECT_EQ(txtcon().currentFrame(), line);
        EXPECT_EQ(track(0).isPlaying(), c.mysoundPlays);
        EXPECT_EQ(track(0).currentFrame(), c.mysoundRewound ? 1 : mysoundAt);
        EXPECT_EQ(track(1).isPlaying(), c.othersPlay);
        EXPECT_EQ(track(1).currentFrame(), c.othersRewound ? 1 : mysound2At);
        EXPECT_EQ(delay().currentFrame(), 1);
        EXPECT_FALSE(delay().isPlaying());
        tick();
        EXPECT_EQ(track(0).currentFrame(), c.mysoundRewound ? 1 : mysoundAt + (c.mysoundPlays ? 1 : 0));
        track(1).stop();
    }
}

TEST_F(LessonPlayer, PlayAfterStopNarratesLineOneAndItsCueStartsTheDelay) {
    setDelay("t1");
    enterLine(50);
    click(shell::kStopButton);
    click(shell::kPlayButton);
    const std::uint64_t cueTick = untilCue(track(0));
    EXPECT_EQ(track(0).currentFrame(), 155);
    EXPECT_EQ(txtcon().currentFrame(), 50) << "the line on screen stays";
    EXPECT_TRUE(delay().isPlaying());
    tickUntil([&] { return txtcon().currentFrame() == 51; }, 100);
    EXPECT_EQ(now(), cueTick + (25 - delay().frameOfLabel("t1")) + 1);
}

TEST_F(LessonPlayer, StepsAtTheEndsMoveNothing) {
    struct Case {
        int line;
        std::string_view control;
    };
    // No setting: only the advance started below could move txtcon.
    setDelay(std::nullopt);
    for (const Case& c : {Case{280, shell::kNextLineButton}, Case{1, shell::kPreviousLineButton}}) {
        SCOPED_TRACE(c.control);
        enterLine(c.line);
        rt::Clip& own = trackOf(c.line);
        tick(10);
        const int at = own.currentFrame();
        lessons::delayStart(stage(), "t4");  // an advance pending
        click(c.control);
        EXPECT_EQ(txtcon().currentFrame(), c.line);
        EXPECT_EQ(own.currentFrame(), at) << "the narration is not restarted";
        EXPECT_TRUE(own.isPlaying());
        EXPECT_EQ(delay().currentFrame(), 1) << "the pending advance is cancelled";
        tick(400);
        EXPECT_EQ(txtcon().currentFrame(), c.line);
    }
}

TEST_F(LessonPlayer, TracksOverlapAcrossATrackBoundaryAndEachCueRestartsTheDelay) {
    setDelay("t4");
    enterLine(80);
    rt::Clip& mysound = track(0);
    rt::Clip& mysound2 = track(1);
    // Step to line 81 so that mysound2 reaches its cue 100 ticks after
    // mysound reaches line 80's: inside the first delay.
    const int line80Left = [&] {
        const auto& actions = mysound.def().actions;
        auto cue = actions.upper_bound(mysound.currentFrame());
        return cue->first - mysound.currentFrame();
    }();
    const int line81Left = 171 - mysound2.frameOfLabel("s81");
    const int wait = line80Left + 100 - line81Left;
    ASSERT_GE(wait, 0);
    tick(wait);
    click(shell::kNextLineButton);
    EXPECT_EQ(txtcon().currentFrame(), 81);
    EXPECT_TRUE(mysound.isPlaying()) << "line 80's narration goes on";
    EXPECT_TRUE(mysound2.isPlaying());
    tick();
    int audible = 0;
    for (const rt::FrameSoundPlay& play : headless_.audio.audible)
        audible += play.clipId == mysound.id() || play.clipId == mysound2.id();
    EXPECT_EQ(audible, 2) << "both narrations sound together";

    const std::uint64_t firstCue = untilCue(mysound);
    EXPECT_TRUE(delay().isPlaying());
    const std::uint64_t secondCue = untilCue(mysound2);
    EXPECT_EQ(secondCue, firstCue + 100);
    EXPECT_EQ(delay().currentFrame(), delay().frameOfLabel("t4")) << "the later cue starts the delay again";
    const int length = 385 - delay().frameOfLabel("t4");
    tick(static_cast<int>(firstCue + length + 1 - now()));
    EXPECT_EQ(txtcon().currentFrame(), 81) << "no advance one delay after the first cue";
    tickUntil([&] { return txtcon().currentFrame() == 82; }, 400);
    EXPECT_EQ(now(), secondCue + length + 1);
}

// The single tick between a delay's end and the next line: the end has
// already let txtcon play on, and a control pressed then must still hold the
// line (or move it exactly as it would at any other moment).
TEST_F(LessonPlayer, AControlPressedAsADelayEndsHoldsTheLine) {
    struct Case {
        std::string_view control;
        int line;       // where txtcon stands once the press is handled
        bool silent;    // no lesson narration afterwards
    };
    const Case cases[] = {
        {shell::kPauseButton, 10, true},   {shell::kStopButton, 10, true},      {shell::kGrammarLauncher, 10, true},
        {shell::kQuizLauncher, 10, true},  {shell::kVocabularyLauncher, 10, true}, {shell::kRecorderLauncher, 10, true},
        {shell::kPlayButton, 10, false},  {shell::kNextLineButton, 11, false},     {shell::kPreviousLineButton, 9, false},
        {"lessonmenu.lesson3", 71, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        SetUp();
        ASSERT_FALSE(HasFatalFailure());
        setDelay("t1");
        enterLine(10);
        untilCue(track(0));
        tickUntil([&] { return txtcon().isPlaying(); }, 100);
        ASSERT_EQ(txtcon().currentFrame(), 10);
        click(c.control);
        EXPECT_EQ(txtcon().currentFrame(), c.line);
        EXPECT_FALSE(txtcon().isPlaying());
        EXPECT_EQ(delay().currentFrame(), 1);
        tick();
        EXPECT_EQ(txtcon().currentFrame(), c.line) << "the advance the delay's end ordered is cancelled";
        if (!c.silent) continue;
        tick(600);
        EXPECT_EQ(txtcon().currentFrame(), c.line);
        for (int t = 0; t < lessons::kTrackCount; ++t) EXPECT_FALSE(track(t).isPlaying()) << kTrackLines[t].name;
    }
}

TEST_F(LessonPlayer, TheHiddenSettingStillCounts) {
    // timerr is hidden from the start; its frame gives the setting all the same.
    ASSERT_FALSE(clip(lessons::kDelaySettingPath).visible());
    ASSERT_TRUE(clip(lessons::kDelaySettingPath).currentLabel());
    EXPECT_EQ(*clip(lessons::kDelaySettingPath).currentLabel(), "t1") << "the course starts with the shortest pause";
    enterLine(3);
    untilCue(track(0));
    tickUntil([&] { return txtcon().currentFrame() == 4; }, 100);
}

}  // namespace
