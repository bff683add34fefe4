#pragma once
// What the suites that run the default package on the headless services have
// in common: where the package is, the home frame, and the moves a test makes
// on a running stage (lookups by path, ticks, taps, the pointer).
//
// `StageRun` leaves open where the stage lives; `CourseRun` opens it as the
// application does. Each suite's fixture adds what is its own.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "app/course.h"
#include "grammar/names.h"
#include "lessons/names.h"
#include "practice/names.h"
#include "runtime/frame.h"
#include "runtime/clip.h"
#include "runtime/headless/headless_services.h"
#include "runtime/stage.h"
#include "shell/names.h"

namespace test_support {

// A list of instance paths to loop over: literals and names from the
// subsystems' names headers side by side.
using Names = std::initializer_list<std::string_view>;

// The root timeline's frame where the intro ends and every control is wired.
inline constexpr int kHomeFrame = shell::kHomeFrame;

// The built default package; COURSE_PACKAGE points the tests elsewhere.
inline std::string packageDir() {
    const char* chosen = std::getenv("COURSE_PACKAGE");
    return chosen && *chosen ? chosen : COURSE_DEFAULT_PACKAGE;
}

// The moves on a running stage. A missing path throws with the path, so the
// test fails where it looked and does not crash.
class StageRun : public ::testing::Test {
protected:
    virtual rt::Stage& stage() = 0;
    rt::Clip& root() { return stage().root(); }
    std::uint64_t now() { return stage().tickCount(); }

    rt::DisplayObject* find(std::string_view path) { return root().find(path); }
    bool exists(std::string_view path) { return find(path) != nullptr; }
    rt::DisplayObject& object(std::string_view path) {
        rt::DisplayObject* found = find(path);
        if (!found) throw std::runtime_error("no instance " + std::string(path));
        return *found;
    }
    rt::Clip& clip(std::string_view path) {
        rt::Clip* found = root().findClip(path);
        if (!found) throw std::runtime_error("no clip " + std::string(path));
        return *found;
    }
    // The clip's current label, "(none)" where its frame has none.
    static std::string labelOf(rt::Clip& target) {
        const std::string* label = target.currentLabel();
        return label ? *label : std::string("(none)");
    }
    std::string labelOf(std::string_view path) { return labelOf(clip(path)); }

    void tick(int n = 1) {
        for (int i = 0; i < n; ++i) rt::runFrame(stage());
    }
    // Ticks until `done` holds, at most `limit` ticks; the ticks it took.
    // Whether falling short fails the test is the caller's to say.
    int ticksUntil(const std::function<bool()>& done, int limit) {
        int ticks = 0;
        while (ticks < limit && !done()) {
            rt::runFrame(stage());
            ++ticks;
        }
        return ticks;
    }
    // Ticks until `done` holds; a fatal failure after `limit` ticks.
    void tickUntil(const std::function<bool()>& done, int limit) {
        ticksUntil(done, limit);
        ASSERT_TRUE(done()) << "not reached within " << limit << " ticks";
    }

    // A tap on the control, as the learner would make it, and what it queued.
    void click(std::string_view path) {
        stage().clickObject(object(path));
        stage().processEvents();
    }
    // A key-down by its name as the device's window gives it ("Return",
    // "Space"), and what it queued.
    void key(std::string_view name, rt::Key kind = rt::Key::Other) {
        rt::PlatformEvent event;
        event.type = rt::PlatformEvent::Type::KeyDown;
        event.key = kind;
        event.key = rt::keyFromName(std::string(name));
        stage().services().events->push(std::move(event));
        stage().processEvents();
    }
    // The pointer onto and off the control, and what that queued.
    void pointerOnto(std::string_view path) {
        stage().pointerOnto(object(path));
        stage().processEvents();
    }
    void pointerOff(std::string_view path) {
        stage().pointerOffOf(object(path));
        stage().processEvents();
    }
};

// The course opened as the application opens it (every subsystem, the
// start-up checks), on the headless services or on those the test gives.
class CourseRun : public StageRun {
protected:
    rt::Stage& stage() override { return course_->stage(); }

    // Opens the course in `dir`, its settings from the environment: the root
    // timeline stands on frame 1, its set-up done.
    void openCourse(const std::string& dir, const rt::Services& services) {
        keep(app::Course::open(dir, services));
    }
    // The same with the settings and choices of `options`.
    void openCourse(const std::string& dir, const rt::Services& services, const app::Options& options) {
        keep(app::Course::open(dir, services, options));
    }

    rt::HeadlessServices headless_;
    std::unique_ptr<app::Course> course_;

private:
    void keep(rt::Result<std::unique_ptr<app::Course>> opened) {
        ASSERT_TRUE(opened.ok()) << opened.error().message;
        course_ = std::move(opened).value();
    }
};

}  // namespace test_support
