#pragma once
// The default package run headless up to the home frame, with the steps a
// learner takes in the grammar section.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "grammar/narration_clips.h"
#include "grammar/part_button.h"
#include "grammar/part_stage.h"
#include "grammar/section.h"
#include "grammar/slide_deck.h"
#include "support/course_run.h"

namespace grammar_test {

inline constexpr const char* kNarrationNames[] = {"l1", "l2", "l3", "l4p1", "l4p2", "l4p3", "l5", "l6"};
inline constexpr const auto& kLessonTracks = lessons::kTrackNames;

class GrammarSection : public test_support::CourseRun {
protected:
    void SetUp() override {
        openCourse(COURSE_DEFAULT_PACKAGE, headless_.services());
        if (HasFatalFailure()) return;
        tickUntil([&] { return root().currentFrame() == test_support::kHomeFrame; }, 400);
    }

    rt::Clip& section() { return clip(grammar::kSectionPath); }
    rt::Clip& partButton() { return clip(grammar::kPartButtonPath); }
    rt::Clip& stageOne() { return clip(grammar::stagePath(grammar::kPartOneStage)); }
    rt::Clip& deck() { return clip(grammar::deckPath(grammar::kPartOneStage)); }
    rt::Clip& narration(std::string_view name) { return clip(grammar::narrationPath(name)); }
    std::string deckControl(std::string_view control) {
        return grammar::deckPath(grammar::kPartOneStage) + "." + std::string(control);
    }

    bool restsOn(rt::Clip& c, int frame) { return c.currentFrame() == frame && !c.isPlaying(); }

    // The launcher opens the section; the part button plays its intro and
    // rests closed.
    void openSection() {
        click(shell::kGrammarLauncher);
        tickUntil([&] { return restsOn(partButton(), grammar::kPartRestFrame); }, 400);
    }
    // The part button opens part 1: the stage rests open, the button open.
    void openPart() {
        click(grammar::kPartButtonPath);
        tickUntil([&] {
            return restsOn(partButton(), grammar::kPartOpenFrame) && restsOn(stageOne(), grammar::kStageOpenFrame);
        }, 40);
    }
    void openPartOne() {
        openSection();
        openPart();
    }

    // The grammar narration clips that play now.
    std::vector<std::string> speaking() {
        std::vector<std::string> names;
        for (const char* name : kNarrationNames)
            if (narration(name).isPlaying()) names.push_back(name);
        return names;
    }
    // How many grammar narration clips the audio output is asked to sound.
    int grammarAudible() {
        int count = 0;
        for (const rt::FrameSoundPlay& play : headless_.audio.audible)
            for (const char* name : kNarrationNames) count += play.clipId == narration(name).id();
        return count;
    }
    // Every grammar narration clip rests on frame 1.
    void expectAllRewound() {
        for (const char* name : kNarrationNames) {
            SCOPED_TRACE(name);
            EXPECT_TRUE(restsOn(narration(name), 1)) << "frame " << narration(name).currentFrame();
        }
    }
};

}  // namespace grammar_test
