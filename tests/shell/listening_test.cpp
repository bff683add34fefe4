// The listening controls of the home screen: the replay of the line, the
// speed control, and the keys that stand for the home controls.

#include "shell/listening.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "home_fixture.h"
#include "lessons/line_table.h"
#include "runtime/text_field.h"

namespace shell_test {
namespace {

// Exercises replay, the speed control and the keyboard, mostly on a course that stands on the home
// frame. A case picks a delay setting, shows a line, which starts its narration, and lets ticks
// bring the tracks and the delay to the wanted state. One press or key follows, and line, tracks
// and speed are read again. The delay setting decides whether the lines move on by themselves
// after a narration, so it is chosen before the line is shown.
constexpr const auto& kTracks = lessons::kTrackNames;

class Listening : public Run {
protected:
    void SetUp() override { openHome(); }

    rt::Clip& lines() { return clip(lessons::kLinesPath); }
    rt::Clip& trackOf(int line) { return clip(kTracks[lessons::trackOfLine(line)]); }
    bool delayResting() { return delay().currentFrame() == 1 && !delay().isPlaying(); }
    bool anyTrackPlays() {
        for (std::string_view t : kTracks)
            if (clip(t).isPlaying()) return true;
        return false;
    }
    // The delay setting: one of "t1".."t4", or "" for a frame without one.
    void setDelay(const std::string& setting) {
        rt::Clip& timerr = clip(lessons::kDelaySettingPath);
        if (!setting.empty()) {
            timerr.gotoAndStop(setting);
            return;
        }
        // Stops on the first frame that carries no label and leaves the clip there. FAIL returns
        // from this helper only, so the calling test runs on after the failure.
        for (int frame = 1; frame <= timerr.totalFrames(); ++frame) {
            timerr.gotoAndStop(frame);
            if (!timerr.currentLabel()) return;
        }
        FAIL() << "timerr has no frame without a setting";
    }
    // The line's narration is heard from its label on.
    bool narratingFromLabel(int line) {
        // Holds only until the next tick, as a playing track then leaves its label. It has to be
        // asked right after the press or key.
        rt::Clip& track = trackOf(line);
        return track.isPlaying() && track.currentFrame() == track.frameOfLabel(lessons::narrationLabel(line));
    }
    // Moving to the line starts its narration; the delay is then put back to rest, so that one
    // left running by an earlier case cannot move the lines on.
    void lineShown(int line) {
        lines().gotoAndStop(line);
        lessons::delayReset(stage());
    }
};

TEST_F(Listening, ReplayPlaysTheLineAgainFromItsLabelAndTheLoopFollows) {
    enum class When { MidLine, DuringDelay };
    struct Case {
        const char* what;
        int line;
        When when;
        std::string setting;
        int next;  // the line auto-advance brings after the replay; 0: none
    };
    const Case cases[] = {
        {"mid-line", 44, When::MidLine, "t1", 45},
        {"during a delay", 44, When::DuringDelay, "t2", 45},
        {"on line 280", 280, When::MidLine, "t1", 1},
        {"with no delay setting", 90, When::MidLine, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setDelay(c.setting);
        lineShown(c.line);
        rt::Clip& track = trackOf(c.line);
        if (c.when == When::MidLine) {
            tick(20);
            ASSERT_TRUE(track.isPlaying());
        } else {
            tickUntil([&] { return delay().isPlaying(); }, 2000);
        }
        // Another track sounding meanwhile is halted, as pause would.
        rt::Clip& other = clip(kTracks[(lessons::trackOfLine(c.line) + 1) % kTracks.size()]);
        // The neighbouring track is taken round the end of the list, so track 3 is paired with
        // track 0. One standing on frame 1 is started from frame 2; otherwise it plays on from
        // where it stands.
        other.gotoAndPlay(other.currentFrame() == 1 ? 2 : other.currentFrame());
        click(shell::kReplayControl);
        EXPECT_EQ(lines().currentFrame(), c.line) << "the line stays";
        EXPECT_TRUE(delayResting());
        EXPECT_TRUE(narratingFromLabel(c.line));
        EXPECT_FALSE(other.isPlaying());
        // The line's cue ends the replay; the delay then moves on as after
        // any line, or nothing moves without a setting.
        tickUntil([&] { return !track.isPlaying(); }, 2000);
        // The case without a setting uses up all 400 ticks, as its line must not change; the
        // others leave the loop once a new line shows.
        ticksUntil([&] { return lines().currentFrame() != c.line; }, 400);
        EXPECT_EQ(lines().currentFrame(), c.next ? c.next : c.line);
    }
}

TEST_F(Listening, TheSpeedControlGoesRoundItsThreeSpeeds) {
    std::vector<std::string> labels;
    std::vector<double> speeds;
    for (int press = 0; press < 4; ++press) {
        click(shell::kSpeedControl);
        labels.push_back(labelOf(shell::kSpeedControl));
        speeds.push_back(stage().speed());
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"0.85x", "0.7x", "1x", "0.85x"}));
    EXPECT_EQ(speeds, (std::vector<double>{0.85, 0.7, 1, 0.85}));
    EXPECT_EQ(headless_.audio.speed, 0.85) << "the sound is told at once";
    EXPECT_FALSE(clip(shell::kSpeedControl).isPlaying());
}

// Each key in each state: what changed, as the control it stands for would
// change it, or nothing where that control could not be pressed.
TEST_F(Listening, EachKeyPressesItsControlOnlyWhereATapCould) {
    enum class State { Narrating, Silent, QuizFieldFocused, GrammarOpen };
    enum class Effect { Nothing, Paused, Replayed, PreviousLine, NextLine, SpeedOn };
    struct Case {
        const char* key;
        State state;
        Effect effect;
    };
    // Key names are matched exactly: S changes the speed and s does nothing. Space depends on the
    // narration, pausing it while a track plays and replaying the line once all are silent.
    const Case cases[] = {
        {"Space", State::Narrating, Effect::Paused},
        {"Space", State::Silent, Effect::Replayed},
        {"Left", State::Silent, Effect::PreviousLine},
        {"Right", State::Narrating, Effect::NextLine},
        {"R", State::Narrating, Effect::Replayed},
        {"S", State::Silent, Effect::SpeedOn},
        {"Return", State::Silent, Effect::Nothing},
        {"s", State::Silent, Effect::Nothing},
        {"Space", State::QuizFieldFocused, Effect::Nothing},
        {"Left", State::QuizFieldFocused, Effect::Nothing},
        {"R", State::QuizFieldFocused, Effect::Nothing},
        {"S", State::QuizFieldFocused, Effect::Nothing},
        {"Space", State::GrammarOpen, Effect::Nothing},
        {"Right", State::GrammarOpen, Effect::Nothing},
        {"S", State::GrammarOpen, Effect::Nothing},
    };
    const int line = 50;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " in state " + std::to_string(static_cast<int>(c.state)));
        // Each case opens the course again, so a panel left open or a speed changed by the case
        // before has no part in it.
        openHome();
        setDelay("");
        lineShown(line);
        if (c.state == State::Silent) tickUntil([&] { return !anyTrackPlays(); }, 2000);
        if (c.state == State::QuizFieldFocused) {
            click("quizee");
            tickUntil([&] { return clip("quizehome").currentFrame() == 15; }, 200);
            click("quizehome.levelqiz.input_txt1");
            ASSERT_NE(stage().focusedField(), nullptr);
        }
        if (c.state == State::GrammarOpen) {
            click("a1");
            tick(60);
        }
        // Taken after the state is reached and just before the key, so Effect::Nothing compares
        // with whatever the opened quiz or grammar has left the track doing.
        const bool wasPlaying = trackOf(line).isPlaying();
        const int trackFrame = trackOf(line).currentFrame();
        const std::string speed = labelOf(shell::kSpeedControl);
        key(c.key);
        const int shown = lines().currentFrame();
        switch (c.effect) {
        case Effect::Nothing:
            EXPECT_EQ(shown, line);
            EXPECT_EQ(trackOf(line).isPlaying(), wasPlaying);
            EXPECT_EQ(trackOf(line).currentFrame(), trackFrame);
            EXPECT_EQ(labelOf(shell::kSpeedControl), speed);
            break;
        case Effect::Paused:
            EXPECT_EQ(shown, line);
            EXPECT_FALSE(anyTrackPlays());
            EXPECT_EQ(trackOf(line).currentFrame(), trackFrame) << "halted where it stood";
            break;
        case Effect::Replayed:
            EXPECT_EQ(shown, line);
            EXPECT_TRUE(narratingFromLabel(line));
            break;
        case Effect::PreviousLine: EXPECT_EQ(shown, line - 1); break;
        case Effect::NextLine: EXPECT_EQ(shown, line + 1); break;
        case Effect::SpeedOn: EXPECT_EQ(labelOf(shell::kSpeedControl), "0.85x"); break;
        }
    }
}

// Ten ticks put the root on frame 11, well before the home frame. The line buttons have their
// click handlers from frame 1 on, yet the arrow keys must not move the line here.
TEST_F(Listening, DuringTheIntroTheKeysWaitForTheirControls) {
    open();
    tick(10);
    const int shown = lines().currentFrame();
    for (const char* k : {"Space", "Left", "Right", "R", "S"}) key(k);
    EXPECT_EQ(lines().currentFrame(), shown);
    EXPECT_EQ(stage().speed(), 1);
}

}  // namespace
}  // namespace shell_test
