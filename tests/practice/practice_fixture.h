#pragma once
// A run of the default package on the headless services, played to the home
// frame, with the moves the practice tests make: ticks, taps, hovers, typing,
// microphone blocks and output requests.
//
// The run is assembled as the application assembles it (every subsystem
// installed, the standard actions bound), but only the practice tools' own
// start-up checks must pass, so that these tests speak for this subsystem
// alone.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "app/subsystems.h"
#include "content/package_loader.h"
#include "runtime/requirements.h"
#include "runtime/standard_actions.h"
#include "runtime/text_editing.h"
#include "runtime/text_field.h"
#include "shell/shell.h"
#include "support/course_run.h"

namespace practice_test {

using test_support::kHomeFrame;
using test_support::packageDir;

// The package as loaded, once for the whole run of the tests.
inline const rt::Library& defaultLibrary() {
    static const rt::Library library = [] {
        auto loaded = content::loadPackage(packageDir());
        if (!loaded) throw std::runtime_error(loaded.error().message);
        return std::move(loaded).value();
    }();
    return library;
}

// Every subsystem's actions, the practice tools' needs alone.
inline void installAll(rt::ActionRegistry& actions, rt::Requirements& practiceNeeds) {
    rt::Requirements others;
    rt::bindStandardActions(actions);
    app::installSubsystems(actions,
                           {"https://social.example.org/gradedcourse", "https://www.example.org/gradedcourse"},
                           [&](std::string_view folder) -> rt::Requirements& {
                               return folder == "practice" ? practiceNeeds : others;
                           });
}

class Run : public test_support::StageRun {
protected:
    // Opens the run and plays the intro to the home frame, where every
    // launcher is wired.
    void SetUp() override {
        rt::Requirements needs;
        installAll(actions_, needs);
        const rt::ErrorList faults = needs.check(defaultLibrary(), actions_);
        ASSERT_TRUE(faults.empty()) << faults.joined();
        headless_.audio.setFrameRate(defaultLibrary().frameRate);
        beforeStart();
        stage_ = std::make_unique<rt::Stage>(defaultLibrary(), actions_, headless_.services());
        stage_->start();
        tick(kHomeFrame - 1);
        ASSERT_EQ(root().currentFrame(), kHomeFrame);
    }
    // Changes to the services before the run starts.
    virtual void beforeStart() {}

    rt::Stage& stage() override { return *stage_; }

    rt::TextField& field(std::string_view path) {
        rt::TextField* found = object(path).asTextField();
        if (!found) throw std::runtime_error("no text field " + std::string(path));
        return *found;
    }

    // Ticks until `done` holds, at most `limit` ticks; the ticks it took.
    int tickUntil(const std::function<bool()>& done, int limit = 400) {
        const int ticks = ticksUntil(done, limit);
        EXPECT_TRUE(done()) << "not reached within " << limit << " ticks";
        return ticks;
    }
    // Ticks while the clip plays; the ticks it took to stop.
    int tickUntilStopped(std::string_view path, int limit = 400) {
        return tickUntil([&] { return !clip(path).isPlaying(); }, limit);
    }

    // The pointer onto and off the control, its events left queued.
    void over(std::string_view path) { stage().pointerOnto(object(path)); }
    void out(std::string_view path) { stage().pointerOffOf(object(path)); }
    // Taps the field, selects all it holds and types `text` over it, as a
    // learner's keyboard would.
    void type(std::string_view path, const std::string& text) {
        rt::TextField& target = field(path);
        stage().clickObject(target);
        rt::editText(target, rt::EditKey::SelectAll, rt::Selection::Collapse, nullptr);
        rt::PlatformEvent typed;
        typed.type = rt::PlatformEvent::Type::TextInput;
        typed.text = text;
        headless_.events.push(std::move(typed));
        stage().processEvents();
    }

    rt::HeadlessServices headless_;
    rt::ActionRegistry actions_;
    std::unique_ptr<rt::Stage> stage_;
};

}  // namespace practice_test
