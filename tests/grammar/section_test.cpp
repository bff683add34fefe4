// The grammar section and its part menu on the default package: opening the
// section, the part button's intro, opening and closing part 1, the exit,
// hover, and leaving and coming back.

#include "tests/grammar/grammar_fixture.h"

namespace grammar_test {
namespace {

using namespace grammar;

TEST_F(GrammarSection, OpeningRunsTheIntroAndEarlyClicksDoNothing) {
    EXPECT_TRUE(restsOn(section(), kSectionClosedFrame));
    EXPECT_EQ(find(kPartButtonPath), nullptr) << "closed, the section holds no content";

    click(shell::kGrammarLauncher);
    for (std::string_view track : kLessonTracks) EXPECT_FALSE(clip(track).isPlaying()) << track << " halted by the launcher";
    EXPECT_EQ(section().currentFrame(), kSectionOpeningFrame);
    EXPECT_TRUE(section().isPlaying());
    EXPECT_EQ(partButton().currentFrame(), 1);
    EXPECT_TRUE(partButton().hasHandlers(rt::EventType::Click)) << "grammer's frame 2 wires the part button";
    EXPECT_EQ(clip(kExitHolderPath).currentFrame(), 1);
    for (const PartStage& part : kPartStages) {
        SCOPED_TRACE(part.name);
        EXPECT_TRUE(restsOn(clip(stagePath(part)), kStageRestFrame));
        EXPECT_TRUE(restsOn(clip(deckPath(part)), 1));
    }
    expectAllRewound();

    // Clicks on the button and its face during the intro change nothing, nor
    // do clicks on the exit before its holder reaches frame 43 (the holder
    // came in with the button and keeps step with it until then).
    for (int frame : {1, 41, 42, 100, 140}) {
        SCOPED_TRACE(frame);
        tickUntil([&] { return partButton().currentFrame() == frame; }, 200);
        click(kPartButtonPath);
        click(kFaceButtonPath);
        if (frame < kExitLiveFrame) {
            ASSERT_EQ(clip(kExitHolderPath).currentFrame(), frame);
            click(kExitPath);
        }
        EXPECT_TRUE(partButton().isPlaying());
        EXPECT_TRUE(section().isPlaying());
        EXPECT_TRUE(restsOn(stageOne(), kStageRestFrame));
    }

    // The exit comes alive on its holder's frame 43, which shows the backdrop.
    tickUntil([&] { return restsOn(partButton(), kPartRestFrame); }, 10);
    EXPECT_EQ(*partButton().currentLabel(), "g1");
    EXPECT_TRUE(restsOn(clip(kExitHolderPath), kExitRestFrame));
    EXPECT_TRUE(clip(kExitPath).buttonMode());
    EXPECT_TRUE(clip(kExitPath).hasHandlers(rt::EventType::Click));
    EXPECT_TRUE(restsOn(clip(kBackgroundPath), kBackdropFrame));
    EXPECT_TRUE(restsOn(clip(kFacePath), kFaceRestFrame));
    EXPECT_TRUE(find(kFaceButtonPath)->hasHandlers(rt::EventType::PointerOver));
    EXPECT_TRUE(restsOn(stageOne(), kStageRestFrame)) << "the intro's clicks opened nothing";

    tickUntil([&] { return restsOn(section(), kSectionOpenFrame); }, 400);
    expectAllRewound();
}

TEST_F(GrammarSection, PartOneOpensStaysOpenOnASecondClickAndCloses) {
    openSection();
    click(kPartButtonPath);
    EXPECT_EQ(partButton().currentFrame(), kPartRestFrame) << "play takes effect on the next tick";
    tick();
    EXPECT_EQ(partButton().currentFrame(), kPartOpeningFrame);
    EXPECT_EQ(stageOne().currentFrame(), kStageOpeningFrame);
    EXPECT_TRUE(stageOne().isPlaying());
    tick(kStageOpenFrame - kStageOpeningFrame);
    EXPECT_TRUE(restsOn(stageOne(), kStageOpenFrame));
    EXPECT_TRUE(restsOn(partButton(), kPartOpenFrame));
    EXPECT_TRUE(find(kCloseControlPath)->hasHandlers(rt::EventType::Click));
    EXPECT_TRUE(restsOn(deck(), 1));
    EXPECT_TRUE(speaking().empty()) << "opening the part starts no narration";

    click(deckControl(kStartControl));
    tick(30);
    const int spoken = narration("l1").currentFrame();

    // A second click, on the face's button: the part stays open, untouched.
    click(kFaceButtonPath);
    tick();
    EXPECT_TRUE(restsOn(partButton(), kPartOpenFrame)) << "frame 151 sends it straight back";
    EXPECT_TRUE(restsOn(stageOne(), kStageOpenFrame));
    EXPECT_TRUE(restsOn(deck(), 2));
    EXPECT_EQ(narration("l1").currentFrame(), spoken + 1);
    EXPECT_EQ(speaking(), std::vector<std::string>{"l1"});
    EXPECT_EQ(find(kCloseControlPath)->handlerCount(rt::EventType::Click), 1u);

    // The close control: the button closes, and the same click reaching the
    // button's own handler changes nothing more.
    click(kCloseControlPath);
    EXPECT_EQ(partButton().currentFrame(), kPartClosingFrame);
    EXPECT_TRUE(partButton().isPlaying());
    EXPECT_EQ(stageOne().currentFrame(), kStageClosingFrame);
    tick();
    EXPECT_EQ(stageOne().currentFrame(), kPartOneStage.closeFrame);
    EXPECT_EQ(partButton().currentFrame(), kPartClosingFrame + 1);
    expectAllRewound();
    EXPECT_TRUE(restsOn(deck(), 1));
    tickUntil([&] { return restsOn(partButton(), kPartRestFrame); }, 20);
    tickUntil([&] { return restsOn(stageOne(), kStageRestFrame); }, 40);
    EXPECT_TRUE(restsOn(deck(), 1));

    // One click opens it again, on slide 1, in silence.
    openPart();
    EXPECT_TRUE(restsOn(deck(), 1));
    EXPECT_TRUE(speaking().empty());
}

TEST_F(GrammarSection, ReopeningDuringTheStagesClosingRunOpensItAgainOnSlideOne) {
    openPartOne();
    click(deckControl(kStartControl));
    click(deckControl(kNextControl));
    const rt::Clip* shown = &deck();
    click(kCloseControlPath);
    tickUntil([&] { return restsOn(partButton(), kPartRestFrame); }, 20);
    ASSERT_TRUE(stageOne().isPlaying()) << "the stage is still closing";
    ASSERT_GT(stageOne().currentFrame(), kPartOneStage.closeFrame);

    click(kPartButtonPath);
    tick();
    EXPECT_EQ(stageOne().currentFrame(), kStageOpeningFrame);
    EXPECT_EQ(&deck(), shown) << "the same deck, already rewound";
    EXPECT_TRUE(restsOn(deck(), 1));
    tickUntil([&] { return restsOn(stageOne(), kStageOpenFrame); }, 20);
    EXPECT_TRUE(speaking().empty());
}

TEST_F(GrammarSection, LeavingMidSegmentSilencesAllAndTheNextOpeningIsNew) {
    openSection();
    int lessonFrames[4];
    for (int i = 0; i < 4; ++i) lessonFrames[i] = clip(kLessonTracks[i]).currentFrame();
    openPart();
    click(deckControl(kStartControl));
    for (int i = 0; i < 4; ++i) click(deckControl(kNextControl));
    ASSERT_EQ(speaking(), std::vector<std::string>{"l3"});
    tick(100);

    click(kExitPath);
    EXPECT_TRUE(restsOn(section(), kSectionClosedFrame));
    EXPECT_EQ(find(kPartButtonPath), nullptr);
    EXPECT_EQ(find(kStageHolderPath), nullptr);
    expectAllRewound();
    EXPECT_EQ(clip(kBackgroundPath).currentFrame(), kBackdropFrame);
    EXPECT_TRUE(clip(kBackgroundPath).isPlaying()) << "the backdrop takes itself away";
    tick();
    EXPECT_EQ(grammarAudible(), 0);

    // Past the moment l3's turn frame would have come: nothing moves.
    tick(4300);
    expectAllRewound();
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(kLessonTracks[i]);
        EXPECT_TRUE(restsOn(clip(kLessonTracks[i]), lessonFrames[i])) << "the lesson narration stays halted";
    }

    // Everything comes back new: the intro again, every stage closed, slide 1.
    click(shell::kGrammarLauncher);
    EXPECT_EQ(partButton().currentFrame(), 1);
    EXPECT_TRUE(partButton().isPlaying());
    EXPECT_TRUE(restsOn(stageOne(), kStageRestFrame));
    EXPECT_TRUE(restsOn(deck(), 1));
    tickUntil([&] { return restsOn(partButton(), kPartRestFrame); }, 200);
    openPart();
    EXPECT_TRUE(restsOn(deck(), 1));
    EXPECT_TRUE(speaking().empty());
    EXPECT_EQ(grammarAudible(), 0);
}

TEST_F(GrammarSection, LeavingDuringTheOpeningRunStopsAtOnce) {
    click(shell::kGrammarLauncher);
    tickUntil([&] { return clip(kExitHolderPath).currentFrame() == kExitLiveFrame; }, 100);
    ASSERT_TRUE(section().isPlaying());
    click(kExitPath);
    EXPECT_TRUE(restsOn(section(), kSectionClosedFrame));
    tick(400);
    EXPECT_TRUE(restsOn(section(), kSectionClosedFrame));
}

TEST_F(GrammarSection, HoverDrivesTheFaceAnimationAndTheExit) {
    openSection();
    rt::Clip& animation = clip(kFaceHoverPath);
    const int over = animation.frameOfLabel(kHoverOverLabel), out = animation.frameOfLabel(kHoverOutLabel);

    pointerOnto(kFaceButtonPath);
    EXPECT_EQ(animation.currentFrame(), over);
    EXPECT_TRUE(animation.isPlaying());
    pointerOff(kFaceButtonPath);
    EXPECT_EQ(animation.currentFrame(), out);

    openPart();
    pointerOnto(kCloseControlPath);
    EXPECT_EQ(animation.currentFrame(), over);
    pointerOff(kCloseControlPath);
    EXPECT_EQ(animation.currentFrame(), out);

    rt::Clip& exit = clip(kExitPath);
    exit.gotoAndStop(1);
    pointerOnto(kExitPath);
    EXPECT_TRUE(exit.isPlaying()) << "the pointer coming onto the exit plays it";
    EXPECT_EQ(headless_.platform.cursor, rt::Cursor::Hand);
    exit.gotoAndStop(1);
    pointerOff(kExitPath);
    EXPECT_TRUE(exit.isPlaying()) << "and so does the pointer leaving it";
}

// Closed, and again once the backdrop has gone after leaving, nothing of the
// section covers the home screen or takes its taps.
TEST_F(GrammarSection, TheHomeScreenStaysClearOfTheSection) {
    const rt::DisplayObject* grammar = find(kGrammarPath);
    auto coveredPoints = [&] {
        int covered = 0;
        for (double x = 8; x < 1280; x += 48)
            for (double y = 8; y < 720; y += 48)
                for (const rt::DisplayObject* o = stage().hitTest(x, y); o; o = o->parent()) covered += o == grammar;
        return covered;
    };
    EXPECT_EQ(coveredPoints(), 0);

    openSection();
    EXPECT_GT(coveredPoints(), 300) << "open, the section takes the whole screen";
    click(kExitPath);
    tick(60);
    EXPECT_EQ(coveredPoints(), 0);
    // The backdrop rests on its empty frame for good: it never comes round
    // over the home screen, however long the run (well past half an hour).
    rt::Clip& backdrop = clip(kBackgroundPath);
    EXPECT_TRUE(restsOn(backdrop, kBackdropRestFrame));
    for (int minute = 0; minute < 40; ++minute) {
        tick(3600);
        ASSERT_TRUE(restsOn(backdrop, kBackdropRestFrame)) << "after " << minute + 1 << " minutes";
        ASSERT_EQ(coveredPoints(), 0);
    }
}

}  // namespace
}  // namespace grammar_test
