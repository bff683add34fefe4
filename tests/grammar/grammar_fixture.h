#pragma once
// The default package run headless up to the home frame, with the steps a
// learner takes in the grammar section.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/course.h"
#include "grammar/narration_clips.h"
#include "grammar/part_button.h"
#include "grammar/part_stage.h"
#include "grammar/section.h"
#include "grammar/slide_deck.h"
#include "runtime/clip.h"
#include "runtime/headless/headless_services.h"
#include "runtime/stage.h"

namespace grammar_test {

inline constexpr const char* kNarrationNames[] = {"l1", "l2", "l3", "l4p1", "l4p2", "l4p3", "l5", "l6"};
inline constexpr const char* kLessonTracks[] = {"mysound", "mysound2", "mysound3", "mysound4"};

class GrammarSection : public ::testing::Test {
protected:
    void SetUp() override {
        auto opened = app::Course::open(COURSE_DEFAULT_PACKAGE, headless_.services());
        ASSERT_TRUE(opened.ok()) << opened.error().message;
        course_ = std::move(opened).value();
        tickUntil([&] { return root().currentFrame() == 203; }, 400);
    }

    rt::Stage& stage() { return course_->stage(); }
    rt::Clip& root() { return stage().root(); }
    std::uint64_t now() { return stage().tickCount(); }

    rt::DisplayObject* find(std::string_view path) { return root().find(path); }
    rt::Clip& clip(std::string_view path) {
        rt::Clip* c = root().findClip(path);
        if (!c) throw std::runtime_error("no clip " + std::string(path));
        return *c;
    }
    rt::Clip& section() { return clip(grammar::kSectionPath); }
    rt::Clip& partButton() { return clip(grammar::kPartButtonPath); }
    rt::Clip& stageOne() { return clip(grammar::stagePath(grammar::kPartOneStage)); }
    rt::Clip& deck() { return clip(grammar::deckPath(grammar::kPartOneStage)); }
    rt::Clip& narration(std::string_view name) { return clip(grammar::narrationPath(name)); }
    std::string deckControl(std::string_view control) {
        return grammar::deckPath(grammar::kPartOneStage) + "." + std::string(control);
    }

    void click(std::string_view path) {
        rt::DisplayObject* target = find(path);
        if (!target) throw std::runtime_error("no control " + std::string(path));
        stage().clickObject(*target);
        stage().processEvents();
    }
    void pointerOnto(std::string_view path) {
        stage().pointerOnto(*find(path));
        stage().processEvents();
    }
    void pointerOff(std::string_view path) {
        stage().pointerOffOf(*find(path));
        stage().processEvents();
    }

    void tick(int n = 1) {
        for (int i = 0; i < n; ++i) stage().tick();
    }
    void tickUntil(const std::function<bool()>& done, int limit) {
        for (int i = 0; i < limit && !done(); ++i) stage().tick();
        ASSERT_TRUE(done()) << "not reached within " << limit << " ticks";
    }

    bool restsOn(rt::Clip& c, int frame) { return c.currentFrame() == frame && !c.isPlaying(); }

    // The launcher opens the section; the part button plays its intro and
    // rests closed.
    void openSection() {
        click("a1");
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

    rt::HeadlessServices headless_;
    std::unique_ptr<app::Course> course_;
};

}  // namespace grammar_test
