// The vocabulary panel with its launcher, its exit and the lesson menu.

#include <algorithm>

#include "practice/vocabulary_panel.h"
#include "practice_fixture.h"

namespace {

using practice::kVocabularyTable;

class VocabularyPanel : public practice_test::Run {
protected:
    rt::Clip& voc() { return clip(practice::kVocabularyPanel); }
    void chooseLesson(int lesson) { click("lessonmenu.lesson" + std::to_string(lesson)); }
    void launch() { click(shell::kVocabularyLauncher); }

    // Ticks until the panel stops, recording the lowest and highest frame seen.
    int playToStop(int& lowest, int& highest) {
        lowest = highest = voc().currentFrame();
        return tickUntil([&] {
            lowest = std::min(lowest, voc().currentFrame());
            highest = std::max(highest, voc().currentFrame());
            return !voc().isPlaying();
        });
    }
};

TEST_F(VocabularyPanel, StartsClosedOnLessonOneAndOpensIt) {
    EXPECT_EQ(voc().currentFrame(), 1);
    EXPECT_FALSE(voc().isPlaying());
    EXPECT_FALSE(exists("voc.exitt"));

    launch();
    int lowest = 0, highest = 0;
    playToStop(lowest, highest);
    EXPECT_EQ(voc().currentFrame(), 15);
    EXPECT_TRUE(exists("voc.exitt"));
}

TEST_F(VocabularyPanel, SectionFourOpensFrom83To98AndTheExitReturnsTo83) {
    chooseLesson(4);
    EXPECT_EQ(voc().currentFrame(), 83);
    EXPECT_EQ(labelOf(practice::kVocabularyPanel), "textls4");
    EXPECT_FALSE(voc().isPlaying());

    launch();
    int lowest = 0, highest = 0;
    EXPECT_EQ(playToStop(lowest, highest), 98 - 83);
    EXPECT_EQ(voc().currentFrame(), 98);
    EXPECT_EQ(lowest, 83);

    click("voc.exitt");
    // 99..110 played, then the close-jump frame sends the panel back at once.
    EXPECT_EQ(playToStop(lowest, highest), 110 - 98);
    EXPECT_EQ(voc().currentFrame(), 83);
    EXPECT_EQ(highest, 109);  // frame 110 jumps away before the tick ends
    EXPECT_FALSE(exists("voc.exitt"));
}

// Every section opens on its own open frame and closes back onto its own rest
// frame, never playing into a neighbour; section 10 never reaches frame 279.
TEST_F(VocabularyPanel, EverySectionOpensAndClosesWithinItself) {
    for (const practice::VocabularySection& section : kVocabularyTable) {
        SCOPED_TRACE("lesson " + std::to_string(section.lesson));
        chooseLesson(section.lesson);
        ASSERT_EQ(voc().currentFrame(), section.restFrame);
        launch();
        int lowest = 0, highest = 0;
        playToStop(lowest, highest);
        EXPECT_EQ(voc().currentFrame(), section.openFrame);
        click("voc.exitt");
        playToStop(lowest, highest);
        EXPECT_EQ(voc().currentFrame(), section.restFrame);
        EXPECT_GE(lowest, section.restFrame);
        EXPECT_LT(highest, section.closeFrame);
    }
}

TEST_F(VocabularyPanel, ExitAnimatesOnRollOverAndOutAndNothingStopsIt) {
    launch();
    tickUntilStopped(practice::kVocabularyPanel);
    rt::Clip& exit = clip("voc.exitt");
    EXPECT_TRUE(exit.buttonMode());
    EXPECT_FALSE(exit.isPlaying());
    over("voc.exitt");
    EXPECT_TRUE(exit.isPlaying());
    out("voc.exitt");
    tick(40);  // plays round and round
    EXPECT_TRUE(exit.isPlaying());
    EXPECT_EQ(voc().currentFrame(), 15);
}

TEST_F(VocabularyPanel, LauncherWhileOpenClosesThroughTheClosingRun) {
    chooseLesson(2);
    launch();
    tickUntilStopped(practice::kVocabularyPanel);
    ASSERT_EQ(voc().currentFrame(), 42);
    launch();
    tick();
    EXPECT_EQ(voc().currentFrame(), 43);
    tickUntilStopped(practice::kVocabularyPanel);
    EXPECT_EQ(voc().currentFrame(), 28);
}

TEST_F(VocabularyPanel, LessonJumpWhileOpenClosesAtOnceOnTheNewLesson) {
    chooseLesson(3);
    launch();
    tickUntilStopped(practice::kVocabularyPanel);
    ASSERT_EQ(voc().currentFrame(), 70);

    chooseLesson(7);
    EXPECT_EQ(voc().currentFrame(), 168);
    EXPECT_FALSE(voc().isPlaying());
    EXPECT_FALSE(exists("voc.exitt"));
    tick(30);
    EXPECT_EQ(voc().currentFrame(), 168);

    launch();
    tickUntilStopped(practice::kVocabularyPanel);
    EXPECT_EQ(voc().currentFrame(), 182);

    // Also during the opening run: closed at once.
    click("voc.exitt");
    tickUntilStopped(practice::kVocabularyPanel);
    launch();
    tick(5);
    chooseLesson(9);
    EXPECT_EQ(voc().currentFrame(), 224);
    EXPECT_FALSE(voc().isPlaying());
}

TEST_F(VocabularyPanel, TheLessonPlayerNeverMovesThePanel) {
    chooseLesson(2);
    // Step the dialogue on past the end of lesson 2 and let it run a while.
    for (int step = 0; step < 40; ++step) click(shell::kNextLineButton);
    tick(600);
    EXPECT_EQ(voc().currentFrame(), 28);
    launch();
    tickUntilStopped(practice::kVocabularyPanel);
    EXPECT_EQ(voc().currentFrame(), 42);
}

}  // namespace
