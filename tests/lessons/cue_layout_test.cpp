// The narration cue layout: every rule a track's cues and labels keep, on
// many sets of speech lengths, and the faults for lines that cannot fit.

#include "tools/cue_layout.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

#include "lessons/line_table.h"
#include "lessons/narration_tracks.h"

namespace {

using build::CueRules;
using build::layoutTrack;
using build::TrackLayout;
using lessons::kTrackCues;
using lessons::kTrackLines;

constexpr double kFps = 60;

// Speech lengths within what the course's writers keep to: short lines where
// the fixed segments are tight, the rest spread around three seconds.
std::vector<double> speechFor(int track, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> spread(0.8, 5.0);
    std::vector<double> s(kTrackLines[track].lines.count());
    for (double& v : s) v = spread(random);
    static const double firstThree[4][3] = {{2.2, 2.7, 3.0}, {2.5, 3.6, 6.0}, {3.8, 1.5, 4.8}, {5.0, 3.6, 2.8}};
    for (int i = 0; i < 3; ++i) s[i] = firstThree[track][i];
    return s;
}

// Every rule of a laid-out track, checked from its figures alone.
void expectTrackRules(const TrackLayout& layout, int track, const std::vector<double>& speech,
                      const CueRules& rules = {}) {
    const lessons::TrackCues& fixed = kTrackCues[track];
    const int n = fixed.cueCount;
    ASSERT_EQ(static_cast<int>(layout.cueFrames.size()), n);
    ASSERT_EQ(static_cast<int>(layout.labelFrames.size()), n - 1);
    ASSERT_EQ(layout.speechStartFrames.size(), layout.labelFrames.size());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(layout.cueFrames[i], fixed.firstCues[i]);
    EXPECT_EQ(layout.cueFrames[n - 2], fixed.lastCues[0]);
    EXPECT_EQ(layout.cueFrames[n - 1], fixed.lastCues[1]);
    EXPECT_GE(layout.frameCount, fixed.lastCues[1]);
    for (int i = 1; i < n; ++i) {
        int gap = layout.cueFrames[i] - layout.cueFrames[i - 1];
        EXPECT_GE(gap, lessons::kMinCueGap) << "cue " << i;
        EXPECT_LE(gap, lessons::kMaxCueGap) << "cue " << i;
    }
    std::set<int> cues(layout.cueFrames.begin(), layout.cueFrames.end());
    for (int i = 0; i < n - 1; ++i) {
        SCOPED_TRACE("segment " + std::to_string(i));
        int first = i == 0 ? 2 : layout.cueFrames[i - 1] + 1;
        int label = layout.labelFrames[i];
        EXPECT_NE(label, 1);
        EXPECT_FALSE(cues.count(label));
        EXPECT_GE(label, first);
        EXPECT_EQ(layout.speechStartFrames[i], label);
        // The speech ends before the tail that leads to the cue.
        EXPECT_LE(label + build::speechFrames(speech[i], kFps) + rules.tailFrames, layout.cueFrames[i]);
    }
    // The spare segment is the last one and holds no label.
    EXPECT_EQ(layout.spare.firstFrame, fixed.lastCues[0] + 1);
    EXPECT_EQ(layout.spare.lastFrame, fixed.lastCues[1]);
    EXPECT_GT(layout.spare.speechStartFrame, layout.spare.firstFrame - 1);
    EXPECT_LT(layout.spare.speechStartFrame, layout.spare.lastFrame);
}

TEST(CueLayout, KeepsEveryRuleOnEveryTrack) {
    for (int track = 0; track < lessons::kTrackCount; ++track) {
        for (std::uint32_t seed : {1u, 2u, 3u, 17u, 99u}) {
            SCOPED_TRACE(std::string(kTrackCues[track].name) + " seed " + std::to_string(seed));
            std::vector<double> speech = speechFor(track, seed);
            auto layout = layoutTrack(kTrackCues[track], speech, kFps);
            ASSERT_TRUE(layout.ok()) << layout.error().message;
            expectTrackRules(layout.value(), track, speech);
            // mysound replays line 1 from frame 3: its label stands on 2 or 3.
            if (track == 0) {
                EXPECT_LE(layout.value().labelFrames[0], lessons::kLineOneReplayFrame);
            }
        }
    }
}

TEST(CueLayout, SpreadsTheFreeCuesEvenly) {
    // Equal lines get equal segments (to a frame): the silence is shared.
    std::vector<double> speech(kTrackLines[0].lines.count(), 2.0);
    auto layout = layoutTrack(kTrackCues[0], speech, kFps);
    ASSERT_TRUE(layout.ok());
    const auto& cues = layout.value().cueFrames;
    int low = 1 << 30, high = 0;
    for (std::size_t i = 3; i + 1 < cues.size(); ++i) {
        low = std::min(low, cues[i] - cues[i - 1]);
        high = std::max(high, cues[i] - cues[i - 1]);
    }
    EXPECT_LE(high - low, 1);
}

TEST(CueLayout, SpeechThatFillsAFixedSegmentExactlyFits) {
    // mysound's first segment: label on 3, cue on 155, tail of 12 frames:
    // 140 frames of speech fit, 141 do not.
    std::vector<double> speech(80, 2.0);
    speech[0] = 140 / kFps;
    EXPECT_TRUE(layoutTrack(kTrackCues[0], speech, kFps).ok());
    speech[0] = 141 / kFps;
    EXPECT_FALSE(layoutTrack(kTrackCues[0], speech, kFps).ok());
}

TEST(CueLayout, TakesTheSpareSegmentsNote) {
    std::vector<double> speech(43, 2.0);  // mysound4: 42 lines and the note
    auto layout = layoutTrack(kTrackCues[3], speech, kFps);
    ASSERT_TRUE(layout.ok()) << layout.error().message;
    speech.back() = 4.0;  // the spare segment 10368..10592 holds 3.5 s at most
    auto tooLong = layoutTrack(kTrackCues[3], speech, kFps);
    ASSERT_FALSE(tooLong.ok());
    EXPECT_NE(tooLong.error().message.find("mysound4: the spare segment's note"), std::string::npos);
}

TEST(CueLayout, NamesTheLessonAndLineThatCannotFit) {
    struct Case {
        const char* what;
        int track;
        int index;  // into the track's lines; -1: every line
        double seconds;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases{
        {"line 1 too long for frames 2-155", 0, 0, 3.0, {"mysound: line 1 (lesson 1)", "frames 2 to 155", "3.00 s"}},
        {"line 3 too long for its fixed segment", 0, 2, 3.5, {"line 3 (lesson 1)", "frames 339 to 542"}},
        {"line 81 on mysound2", 1, 0, 2.8, {"mysound2: line 81 (lesson 3)"}},
        {"line 168 on mysound3", 2, 1, 2.0, {"mysound3: line 168 (lesson 6)", "frames 253 to 367"}},
        {"a line longer than any segment", 0, 40, 9.0, {"line 41 (lesson 2)", "too long for any segment"}},
        {"a line longer than any segment on mysound4", 3, 20, 8.6, {"mysound4: line 259 (lesson 10)"}},
        {"the whole track too long", 1, -1, 4.5, {"mysound2: the speech of lines 84 to 166", "shorten some lines"}},
        {"a length that is no length", 2, 30, -1.0, {"mysound3: line 197 (lesson 7)", "not a length"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<double> speech(kTrackLines[c.track].lines.count(), 1.5);
        if (c.index >= 0) speech[c.index] = c.seconds;
        else
            for (std::size_t i = 3; i < speech.size(); ++i) speech[i] = c.seconds;
        auto layout = layoutTrack(kTrackCues[c.track], speech, kFps);
        ASSERT_FALSE(layout.ok());
        for (const std::string& part : c.expected)
            EXPECT_NE(layout.error().message.find(part), std::string::npos) << layout.error().message;
    }
}

TEST(CueLayout, ReportsEveryLineThatCannotFitAtOnce) {
    std::vector<double> speech(80, 1.5);
    speech[0] = 3.0;
    speech[50] = 9.0;
    auto layout = layoutTrack(kTrackCues[0], speech, kFps);
    ASSERT_FALSE(layout.ok());
    EXPECT_NE(layout.error().message.find("line 1 (lesson 1)"), std::string::npos);
    EXPECT_NE(layout.error().message.find("line 51 (lesson 2)"), std::string::npos);
}

TEST(CueLayout, RefusesTheWrongNumberOfLengths) {
    auto layout = layoutTrack(kTrackCues[0], std::vector<double>(79, 1.0), kFps);
    ASSERT_FALSE(layout.ok());
    EXPECT_NE(layout.error().message.find("79 speech lengths for 80 lines"), std::string::npos);
}

TEST(CueLayout, EstimatesSpeechFromTheWords) {
    EXPECT_DOUBLE_EQ(build::estimateSpeechSeconds("one two three four five six seven"), 2.0);
    EXPECT_DOUBLE_EQ(build::estimateSpeechSeconds("  Hi!  "), 0.5);
    EXPECT_DOUBLE_EQ(build::estimateSpeechSeconds("a\nb\tc d e f g"), 2.0);
}

}  // namespace
