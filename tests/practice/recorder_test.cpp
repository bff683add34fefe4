// The voice recorder on the headless microphone and audio output: the
// toggles, the take's way from capture to playback, the output blocks, and
// the panel's closing and reopening.

#include <algorithm>
#include <vector>

#include "practice/recorder.h"
#include "practice_fixture.h"

namespace {

using practice::kBlockFrames;

// The headless microphone's k-th sample since capture started (k from 1).
float micSample(std::size_t k) { return static_cast<float>(k) / 16777216.0f; }

class Recorder : public practice_test::Run {
protected:
    void SetUp() override {
        Run::SetUp();
        if (HasFatalFailure()) return;
        openPanel();
    }

    rt::Clip& panel() { return clip(practice::kRecorderPanel); }
    std::shared_ptr<practice::Recorder> recorder() { return practice::recorderOf(panel()); }
    rt::HeadlessMicrophone& mic() { return headless_.microphone; }
    rt::HeadlessAudio& audio() { return headless_.audio; }

    void openPanel() {
        click(shell::kRecorderLauncher);
        tickUntilStopped(practice::kRecorderPanel);
        ASSERT_EQ(panel().currentFrame(), 18);
    }
    void pressRecord() { click("Recordd.rec_btn"); }
    void pressPlay() { click("Recordd.play_btn"); }
    // The microphone delivers `count` samples in blocks of `block`.
    void speak(std::size_t count, std::size_t block = 4410) {
        for (std::size_t done = 0; done < count; done += block) {
            mic().feed(std::min(block, count - done));
            stage().processEvents();
        }
    }
    // A take of `count` samples, recorded from the idle record toggle.
    void recordTake(std::size_t count) {
        pressRecord();
        speak(count);
        pressRecord();
    }
    // One output request, then the events it caused.
    std::vector<float> pull() {
        std::vector<float> block = audio().pull();
        stage().processEvents();
        return block;
    }
    bool shown(std::string_view name) { return object("Recordd." + std::string(name)).visible(); }
    bool recordControlsShown() { return shown("rec_btn") && shown("rec_lab"); }
    bool playControlsShown() { return shown("play_btn") && shown("play_lab"); }
    bool recordControlsHidden() { return !shown("rec_btn") && !shown("rec_lab"); }
    bool playControlsHidden() { return !shown("play_btn") && !shown("play_lab"); }
    int frameOf(std::string_view name) { return clip("Recordd." + std::string(name)).currentFrame(); }
    bool playing(std::string_view name) { return clip("Recordd." + std::string(name)).isPlaying(); }
    int completions() {
        return static_cast<int>(std::count(headless_.log.lines.begin(), headless_.log.lines.end(), "SOUND_COMPLETE"));
    }

    // The stereo frames of a block must each carry one sample twice, and the
    // samples follow on from `next` (1-based); advances `next`.
    void expectSamplesFrom(const std::vector<float>& block, std::size_t& next) {
        ASSERT_EQ(block.size() % 2, 0u);
        for (std::size_t i = 0; i < block.size(); i += 2, ++next) {
            ASSERT_EQ(block[i], block[i + 1]) << "frame " << i / 2;
            ASSERT_EQ(block[i], micSample(next)) << "frame " << i / 2;
        }
    }
};

TEST_F(Recorder, OpensSetUpAndEmpty) {
    EXPECT_FALSE(panel().isPlaying());
    EXPECT_EQ(mic().silenceLevel, 0);
    EXPECT_EQ(mic().gain, 50);
    EXPECT_EQ(mic().rate, 44);
    EXPECT_FALSE(mic().capturing());
    ASSERT_TRUE(recorder());
    EXPECT_FALSE(recorder()->recMode);
    EXPECT_FALSE(recorder()->playMode);
    EXPECT_TRUE(recordControlsShown());
    EXPECT_TRUE(playControlsHidden());
    EXPECT_FALSE(object("Recordd.rec_lab").mouseEnabled());
    EXPECT_FALSE(object("Recordd.play_lab").mouseEnabled());
    EXPECT_TRUE(clip("Recordd.exitt2").buttonMode());
    for (const char* message : {"rec_mesg", "play_mesg"}) {
        SCOPED_TRACE(message);
        EXPECT_EQ(frameOf(message), 1);
        EXPECT_FALSE(playing(message));
        EXPECT_TRUE(shown(message));
    }
}

// Record and stop before the microphone has delivered anything: the take is
// empty, and playing it ends at once with the controls back to Recorded.
TEST_F(Recorder, AnEmptyTakeCompletesAtOnce) {
    pressRecord();
    EXPECT_TRUE(recorder()->recMode);
    EXPECT_TRUE(mic().capturing());
    EXPECT_EQ(frameOf("rec_lab"), 2);
    EXPECT_EQ(frameOf("rec_mesg"), 2);
    EXPECT_TRUE(playing("rec_mesg"));
    EXPECT_TRUE(playControlsHidden());

    pressRecord();
    EXPECT_FALSE(recorder()->recMode);
    EXPECT_FALSE(mic().capturing());
    EXPECT_EQ(frameOf("rec_lab"), 1);
    EXPECT_EQ(frameOf("rec_mesg"), 1);
    EXPECT_FALSE(playing("rec_mesg"));
    EXPECT_TRUE(playControlsShown());
    EXPECT_EQ(recorder()->soundO.bytes(), 0u);

    pressPlay();
    EXPECT_TRUE(recorder()->playMode);
    EXPECT_EQ(frameOf("play_lab"), 2);
    EXPECT_TRUE(playing("play_mesg"));
    EXPECT_TRUE(recordControlsHidden());

    EXPECT_TRUE(pull().empty());
    EXPECT_EQ(completions(), 1);
    EXPECT_FALSE(recorder()->playMode);
    EXPECT_EQ(frameOf("play_lab"), 1);
    EXPECT_EQ(frameOf("play_mesg"), 1);
    EXPECT_FALSE(playing("play_mesg"));
    EXPECT_TRUE(recordControlsShown());
    EXPECT_TRUE(playControlsShown());
}

// 20,000 samples: two full blocks, one short one, then nothing and the
// completion; every sample once, in order, on both channels.
TEST_F(Recorder, PlaysEverySampleOnceOnBothChannelsInFullBlocks) {
    pressRecord();
    for (std::size_t block : {3000u, 7000u, 10000u}) {
        mic().feed(block);
        stage().processEvents();
    }
    pressRecord();
    EXPECT_EQ(recorder()->soundO.bytes(), 80'000u);
    EXPECT_TRUE(recorder()->soundBytes.empty());

    pressPlay();
    std::size_t next = 1;
    for (std::size_t frames : {kBlockFrames, kBlockFrames, std::size_t{3616}}) {
        std::vector<float> block = pull();
        ASSERT_EQ(block.size(), 2 * frames);
        expectSamplesFrom(block, next);
        EXPECT_EQ(completions(), 0);
    }
    EXPECT_EQ(next, 20'001u);
    EXPECT_TRUE(pull().empty());
    EXPECT_EQ(completions(), 1);
    EXPECT_FALSE(recorder()->playMode);
    EXPECT_EQ(recorder()->soundO.position, 0u);
}

TEST_F(Recorder, ATakeOfWholeBlocksEndsWithoutAShortBlock) {
    recordTake(2 * kBlockFrames);
    pressPlay();
    EXPECT_EQ(pull().size(), 2 * kBlockFrames);
    EXPECT_EQ(pull().size(), 2 * kBlockFrames);
    EXPECT_TRUE(pull().empty());
    EXPECT_EQ(completions(), 1);
}

TEST_F(Recorder, ASecondTakeReplacesTheFirst) {
    recordTake(9000);
    pressRecord();
    EXPECT_TRUE(playControlsShown());  // Recording, with a take
    speak(120, 50);
    pressRecord();
    EXPECT_EQ(recorder()->soundO.bytes(), 120u * 4);

    pressPlay();
    std::vector<float> block = pull();
    ASSERT_EQ(block.size(), 240u);
    std::size_t next = 1;
    expectSamplesFrom(block, next);
    EXPECT_TRUE(pull().empty());
}

// Stopped halfway, playback goes on from where the feeder had got to; after
// a completion it starts from the first sample.
TEST_F(Recorder, PlayResumesWhereTheFeederStoppedAndRestartsAfterCompletion) {
    recordTake(20'000);
    pressPlay();
    std::size_t next = 1;
    expectSamplesFrom(pull(), next);
    const rt::ChannelId first = recorder()->channel;

    pressPlay();
    EXPECT_FALSE(recorder()->playMode);
    EXPECT_FALSE(audio().running(first));
    EXPECT_EQ(frameOf("play_lab"), 1);
    EXPECT_TRUE(recordControlsShown());
    EXPECT_EQ(recorder()->soundO.position, kBlockFrames * 4);
    EXPECT_EQ(completions(), 0);

    pressPlay();
    for (std::vector<float> block = pull(); !block.empty(); block = pull()) expectSamplesFrom(block, next);
    EXPECT_EQ(next, 20'001u);
    EXPECT_EQ(completions(), 1);

    pressPlay();
    next = 1;
    expectSamplesFrom(pull(), next);
    EXPECT_EQ(next, kBlockFrames + 1);
}

// During a second take the first one plays; the capture goes on, and the
// record toggle is hidden until the playback ends.
TEST_F(Recorder, TheFirstTakePlaysDuringASecondCapture) {
    recordTake(10'000);
    pressRecord();
    speak(500);
    pressPlay();
    EXPECT_TRUE(recorder()->recMode);
    EXPECT_TRUE(recorder()->playMode);
    EXPECT_TRUE(recordControlsHidden());
    EXPECT_TRUE(playControlsShown());

    std::size_t next = 1;
    expectSamplesFrom(pull(), next);
    speak(700);
    for (std::vector<float> block = pull(); !block.empty(); block = pull()) expectSamplesFrom(block, next);
    EXPECT_EQ(next, 10'001u);

    // Back to Recording: the capture never stopped.
    EXPECT_TRUE(recorder()->recMode);
    EXPECT_FALSE(recorder()->playMode);
    EXPECT_TRUE(mic().capturing());
    EXPECT_TRUE(recordControlsShown());
    EXPECT_EQ(frameOf("rec_lab"), 2);
    EXPECT_TRUE(playing("rec_mesg"));
    speak(300);
    pressRecord();
    EXPECT_EQ(recorder()->soundO.bytes(), 1500u * 4);
}

// Closing stops the capture and the playback and lets the take go;
// reopening starts empty, with the play controls hidden again.
TEST_F(Recorder, ClosingStopsEverythingAndReopeningDiscardsTheTake) {
    recordTake(10'000);
    pressRecord();
    speak(1000);
    pressPlay();
    pull();
    const rt::ChannelId channel = recorder()->channel;
    ASSERT_TRUE(audio().running(channel));

    ASSERT_EQ(mic().releases, 0);
    click("Recordd.exitt2");
    EXPECT_FALSE(mic().capturing());
    EXPECT_EQ(mic().releases, 1) << "the closing recorder lets the microphone go";
    EXPECT_FALSE(audio().running(channel));
    EXPECT_EQ(recorder(), nullptr);
    tickUntilStopped(practice::kRecorderPanel);
    EXPECT_EQ(panel().currentFrame(), 1);
    EXPECT_TRUE(audio().pull().empty());
    stage().processEvents();
    EXPECT_EQ(completions(), 0);

    openPanel();
    ASSERT_TRUE(recorder());
    EXPECT_TRUE(playControlsHidden());
    EXPECT_TRUE(recordControlsShown());
    EXPECT_TRUE(recorder()->soundBytes.empty());
    EXPECT_EQ(recorder()->soundO.bytes(), 0u);
    recordTake(40);
    EXPECT_EQ(recorder()->soundO.bytes(), 160u);
}

// The launcher pressed while the panel is open runs the opening again: the
// set-up stops what the earlier opening left running.
TEST_F(Recorder, LauncherWhileOpenStartsAfresh) {
    recordTake(3000);
    pressRecord();
    speak(100);
    click(shell::kRecorderLauncher);
    EXPECT_EQ(panel().currentFrame(), 2);
    tickUntilStopped(practice::kRecorderPanel);
    ASSERT_EQ(panel().currentFrame(), 18);
    EXPECT_FALSE(mic().capturing());
    EXPECT_EQ(mic().releases, 0) << "an opening keeps the microphone its launcher asked for";
    mic().feed(100);
    stage().processEvents();
    EXPECT_FALSE(recorder()->recMode);
    EXPECT_TRUE(recorder()->soundBytes.empty());
    EXPECT_TRUE(playControlsHidden());
}

// Ten minutes: the capture stops at the bound as if the toggle were pressed.
TEST_F(Recorder, ATakeStopsAtTenMinutes) {
    pressRecord();
    int blocks = 0;
    while (mic().capturing() && blocks < 20) {
        mic().feed(4'000'000);
        stage().processEvents();
        ++blocks;
    }
    EXPECT_EQ(blocks, 7);
    EXPECT_FALSE(recorder()->recMode);
    EXPECT_EQ(recorder()->soundO.bytes(), 105'840'000u);
    EXPECT_TRUE(recorder()->soundBytes.empty());
    EXPECT_EQ(frameOf("rec_lab"), 1);
    EXPECT_EQ(frameOf("rec_mesg"), 1);
    EXPECT_TRUE(playControlsShown());
    EXPECT_TRUE(recordControlsShown());
}

// The panel shows the line txtcon stands on, to read aloud, while the lesson
// text is shown.
TEST_F(Recorder, ShowsTheLineToReadUnlessTheLessonTextIsHidden) {
    std::string line;
    for (const auto& child : clip("txtcon").children())
        if (rt::TextField* text = child->asTextField(); text && text->text().size() > line.size()) line = text->text();
    ASSERT_FALSE(line.empty());
    EXPECT_NE(field("Recordd.rec_line").text().find(line), std::string::npos);
    EXPECT_TRUE(shown("rec_line"));
    EXPECT_EQ(field("Recordd.rec_note").text(), "");

    object("txtcon").setVisible(false);
    click(shell::kRecorderLauncher);  // opens afresh
    tickUntilStopped(practice::kRecorderPanel);
    EXPECT_FALSE(shown("rec_line"));
}

// A block that arrives moves the meter by its loudness; silence, and the end
// of the take, leave it at rest. The take's length counts as it grows.
TEST_F(Recorder, TheMeterMovesWithTheSoundArrivingAndTheTakeShowsItsLength) {
    EXPECT_EQ(frameOf("rec_meter"), 1);
    EXPECT_EQ(field("Recordd.rec_time").text(), "");
    pressRecord();
    EXPECT_EQ(field("Recordd.rec_time").text(), "0:00");
    const struct {
        float level;
        int low, high;  // the meter's frames it may show
    } blocks[] = {{0.0f, 1, 1}, {0.5f, practice::kMeterFrames - 2, practice::kMeterFrames}, {0.0005f, 1, 1},
                  {0.03f, 4, 9}, {1.0f, practice::kMeterFrames, practice::kMeterFrames}, {0.0f, 1, 1}};
    for (const auto& b : blocks) {
        SCOPED_TRACE(b.level);
        std::vector<float> block(4410);
        for (std::size_t i = 0; i < block.size(); ++i) block[i] = i % 2 ? b.level : -b.level;
        recorder()->micSampleDataHandler(block);
        EXPECT_GE(frameOf("rec_meter"), b.low);
        EXPECT_LE(frameOf("rec_meter"), b.high);
    }
    recorder()->micSampleDataHandler(std::vector<float>(44100 * 7, 0.2f));
    EXPECT_EQ(field("Recordd.rec_time").text(), "0:07");
    pressRecord();
    EXPECT_EQ(frameOf("rec_meter"), 1);
    EXPECT_EQ(field("Recordd.rec_time").text(), "Take: 0:07");
    EXPECT_EQ(practice::takeLength(44100 * 62), "1:02");
}

class RecorderWithoutMicrophone : public Recorder {
protected:
    void beforeStart() override { headless_.microphone.present = false; }
};

TEST_F(RecorderWithoutMicrophone, OpensAndEveryTakeIsEmpty) {
    EXPECT_EQ(field("Recordd.rec_note").text(), practice::kNoMicrophoneNote);
    EXPECT_TRUE(recordControlsShown());
    EXPECT_EQ(recorder()->microphone, nullptr);
    pressRecord();
    speak(500);
    pressRecord();
    EXPECT_EQ(recorder()->soundO.bytes(), 0u);
    EXPECT_TRUE(playControlsShown());
    pressPlay();
    EXPECT_TRUE(pull().empty());
    EXPECT_EQ(completions(), 1);
    EXPECT_TRUE(recordControlsShown());
    EXPECT_FALSE(recorder()->playMode);
    EXPECT_EQ(frameOf("play_lab"), 1);
}

// A refused permission is not reported: the microphone is there.
class RecorderRefused : public Recorder {
protected:
    void beforeStart() override { headless_.microphone.setPermission(rt::MicPermission::Denied); }
};

TEST_F(RecorderRefused, SaysNothingAboutTheMicrophone) { EXPECT_EQ(field("Recordd.rec_note").text(), ""); }

}  // namespace
