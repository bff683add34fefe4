// The lesson menu's jump for each lesson, and lessontitel keeping conver1 in
// step.

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "home_fixture.h"

namespace shell_test {
namespace {

// Checks what a press on a lesson menu button does to the clips that follow the lesson: lines,
// title, vocabulary panel, lesson summary, delay and the four narration tracks. The tests start on
// the home frame, put those clips in a state the press has to change, click, and read frames,
// labels and play states. Others follow the title clip's effect on the summary, also when the
// lines are stepped across a lesson border, and the hover of the buttons.
constexpr const auto& kTracks = lessons::kTrackNames;

class LessonMenu : public Run {
protected:
    void SetUp() override { openHome(); }
    void clickLesson(int lesson) { click("lessonmenu.lesson" + std::to_string(lesson)); }
};

// The lesson table: where each button sends every per-lesson clip, the track
// it stops and the track its first line starts.
TEST_F(LessonMenu, EachLessonButtonMovesEveryPerLessonClipToItsLesson) {
    struct Row {
        int lesson;
        int firstLine;
        const char* vocLabel;
        const char* converLabel;
        int trackStopped;    // index into kTracks
        int trackOfFirstLine;
    };
    // Of the four tracks, a row names the one to be halted and the one to be started; the other
    // two must be left playing. For lesson 4, track 0 halts at 160, track 1 goes to label s90, and
    // tracks 2 and 3 still play at 257 and 340.
    const Row rows[] = {
        {1, 1, "textls1", "L1", 1, 0},      {2, 37, "textls2", "L2", 1, 0},     {3, 71, "textls3", "L3", 1, 0},
        {4, 90, "textls4", "L4", 0, 1},     {5, 116, "textls5", "L5", 0, 1},    {6, 141, "textls6", "L6", 2, 1},
        {7, 188, "textls7", "l7", 1, 2},    {8, 215, "textls8", "l8", 1, 2},    {9, 233, "textls9", "l9", 3, 2},
        {10, 254, "textls10", "l10", 2, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("lesson " + std::to_string(row.lesson));
        // From line 50 with every track sounding and a delay running.
        clip(lessons::kLinesPath).gotoAndStop(50);
        const int playFrom[] = {160, 176, 257, 340};  // just past each first cue
        for (std::size_t i = 0; i < kTracks.size(); ++i) clip(kTracks[i]).gotoAndPlay(playFrom[i]);
        clip(practice::kVocabularyPanel).gotoAndStop(1);
        lessons::delayStart(stage(), "t1");

        // The click advances no frame, so the tracks it leaves alone still stand exactly on their
        // playFrom frames.
        clickLesson(row.lesson);
        EXPECT_EQ(clip(lessons::kLinesPath).currentFrame(), row.firstLine);
        EXPECT_FALSE(clip(lessons::kLinesPath).isPlaying());
        EXPECT_EQ(clip(lessons::kTitlePath).currentFrame(), row.lesson);
        EXPECT_FALSE(clip(lessons::kTitlePath).isPlaying());
        EXPECT_EQ(labelOf(practice::kVocabularyPanel), row.vocLabel);
        EXPECT_FALSE(clip(practice::kVocabularyPanel).isPlaying());
        EXPECT_EQ(labelOf(shell::kLessonSummaryPath), row.converLabel);
        EXPECT_EQ(delay().currentFrame(), 1);
        EXPECT_FALSE(delay().isPlaying());
        for (int t = 0; t < 4; ++t) {
            SCOPED_TRACE(kTracks[t]);
            rt::Clip& track = clip(kTracks[t]);
            if (t == row.trackOfFirstLine) {
                EXPECT_EQ(track.currentFrame(), track.frameOfLabel("s" + std::to_string(row.firstLine)));
                EXPECT_TRUE(track.isPlaying());
            } else if (t == row.trackStopped) {
                EXPECT_FALSE(track.isPlaying());
                EXPECT_EQ(track.currentFrame(), playFrom[t]);
            } else {
                EXPECT_TRUE(track.isPlaying());
                EXPECT_EQ(track.currentFrame(), playFrom[t]);
            }
        }
        // The delay that was running never moves the course on.
        tick(30);
        EXPECT_EQ(clip(lessons::kLinesPath).currentFrame(), row.firstLine);
    }
}

TEST_F(LessonMenu, LessonOneWhileOnLineOneReplaysItsNarrationFromFrame3) {
    clip(lessons::kLinesPath).gotoAndStop(1);  // the lines have run on during the intro
    ASSERT_EQ(clip(lessons::kLinesPath).currentFrame(), 1);
    clip(lessons::kTrackNames[1]).gotoAndPlay(300);
    clip(shell::kLessonSummaryPath).gotoAndStop("L6");
    clickLesson(1);
    EXPECT_EQ(clip(lessons::kTrackNames[0]).currentFrame(), 3);
    EXPECT_TRUE(clip(lessons::kTrackNames[0]).isPlaying());
    EXPECT_EQ(clip(lessons::kLinesPath).currentFrame(), 1);
    EXPECT_EQ(labelOf(shell::kLessonSummaryPath), "L1");
    EXPECT_FALSE(clip(lessons::kTrackNames[1]).isPlaying());
}

TEST_F(LessonMenu, LessonOneFromAnotherLineNarratesFromS1) {
    clip(lessons::kLinesPath).gotoAndStop(120);
    clickLesson(1);
    EXPECT_EQ(clip(lessons::kLinesPath).currentFrame(), 1);
    EXPECT_EQ(clip(lessons::kTrackNames[0]).currentFrame(), clip(lessons::kTrackNames[0]).frameOfLabel("s1"));
    EXPECT_TRUE(clip(lessons::kTrackNames[0]).isPlaying());
    EXPECT_EQ(labelOf(lessons::kSpeakersPath), "l1man1");
}

TEST_F(LessonMenu, TheLessonAlreadyShowingKeepsItsNarrationAndResetsTheRest) {
    clickLesson(2);
    // Twenty ticks carry the narration off its starting label, so a second press that restarted it
    // would show as a different frame.
    tick(20);
    const int narrated = clip(lessons::kTrackNames[0]).currentFrame();
    clip(lessons::kTitlePath).gotoAndStop(1);
    clip(shell::kLessonSummaryPath).gotoAndStop("l9");
    clip(practice::kVocabularyPanel).gotoAndStop("textls7");
    clickLesson(2);
    EXPECT_EQ(clip(lessons::kTrackNames[0]).currentFrame(), narrated);
    EXPECT_TRUE(clip(lessons::kTrackNames[0]).isPlaying());
    EXPECT_EQ(clip(lessons::kTitlePath).currentFrame(), 2);
    EXPECT_EQ(labelOf(practice::kVocabularyPanel), "textls2");
    EXPECT_EQ(labelOf(shell::kLessonSummaryPath), "L2");
}

TEST_F(LessonMenu, LessontitelKeepsConver1InStepOnFrames2To10) {
    const std::string_view labels[] = {"L1", "L2", "L3", "L4", "L5", "L6", "l7", "l8", "l9", "l10"};
    for (int frame = 1; frame <= 10; ++frame) {
        SCOPED_TRACE(frame);
        // The title is first sent elsewhere, so that the move under test is a real one: to frame
        // 5, or to 6 in the round that tests 5. In round 1 the summary therefore reads L5 before
        // the move and has to read L5 after it.
        clip(lessons::kTitlePath).gotoAndStop(frame == 5 ? 6 : 5);
        const std::string before = labelOf(shell::kLessonSummaryPath);
        clip(lessons::kTitlePath).gotoAndPlay(frame);
        EXPECT_FALSE(clip(lessons::kTitlePath).isPlaying());
        EXPECT_EQ(labelOf(shell::kLessonSummaryPath), frame == 1 ? before : std::string(labels[frame - 1]));
    }
}

TEST_F(LessonMenu, SteppingBackIntoLessonOneLeavesConver1WhereItWas) {
    clickLesson(2);
    click(shell::kPreviousLineButton);
    EXPECT_EQ(clip(lessons::kLinesPath).currentFrame(), 36);
    EXPECT_EQ(clip(lessons::kTitlePath).currentFrame(), 1);
    EXPECT_EQ(labelOf(shell::kLessonSummaryPath), "L2");
    click(shell::kNextLineButton);
    click(shell::kNextLineButton);
    EXPECT_EQ(clip(lessons::kTitlePath).currentFrame(), 2);
    EXPECT_EQ(labelOf(shell::kLessonSummaryPath), "L2");
}

TEST_F(LessonMenu, TheMenuRestsOnFrame1AndItsButtonsHover) {
    rt::Clip& menu = clip(shell::kLessonMenu);
    EXPECT_EQ(menu.currentFrame(), 1);
    EXPECT_FALSE(menu.isPlaying());
    for (int lesson = 1; lesson <= 10; ++lesson) {
        SCOPED_TRACE(lesson);
        const std::string path = "lessonmenu.lesson" + std::to_string(lesson);
        rt::Clip& button = clip(path);
        EXPECT_TRUE(button.buttonMode());
        EXPECT_FALSE(button.isPlaying());
        over(path);
        EXPECT_TRUE(button.isPlaying());
        // Stopped by hand, since the hover has left it playing and the check after the pointer
        // leaves would otherwise pass without any effect.
        button.stop();
        out(path);
        EXPECT_TRUE(button.isPlaying());
    }
    tick(200);
    for (int lesson = 1; lesson <= 10; ++lesson) EXPECT_TRUE(clip("lessonmenu.lesson" + std::to_string(lesson)).isPlaying());
}

}  // namespace
}  // namespace shell_test
