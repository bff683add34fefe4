#pragma once
// A run of the default package on the headless services, with the few moves
// the shell's tests make: ticks, taps, hovers, keys and lifecycle events.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "app/course.h"
#include "lessons/auto_advance.h"
#include "runtime/clip.h"
#include "runtime/headless/headless_services.h"
#include "runtime/stage.h"

namespace shell_test {

inline constexpr int kHomeFrame = 203;

// The built default package; COURSE_PACKAGE points the tests elsewhere.
inline std::string packageDir() {
    const char* chosen = std::getenv("COURSE_PACKAGE");
    return chosen && *chosen ? chosen : COURSE_DEFAULT_PACKAGE;
}

class Run : public ::testing::Test {
protected:
    // Opens the course: the root timeline stands on frame 1, its set-up done.
    void open(const shell::Settings& settings = {"https://social.example.org/gradedcourse",
                                                 "https://www.example.org/gradedcourse"}) {
        app::Options options;
        options.settings = settings;
        auto opened = app::Course::open(packageDir(), headless_.services(), options);
        ASSERT_TRUE(opened.ok()) << opened.error().message;
        course_ = std::move(opened).value();
    }
    // Opens the course and plays the intro to the home frame.
    void openHome() {
        open();
        if (HasFatalFailure()) return;
        tick(kHomeFrame - 1);
        ASSERT_EQ(root().currentFrame(), kHomeFrame);
    }

    rt::Stage& stage() { return course_->stage(); }
    rt::Clip& root() { return stage().root(); }

    rt::DisplayObject& object(std::string_view path) {
        rt::DisplayObject* found = root().find(path);
        if (!found) throw std::runtime_error("no instance " + std::string(path));
        return *found;
    }
    rt::Clip& clip(std::string_view path) {
        rt::Clip* found = root().findClip(path);
        if (!found) throw std::runtime_error("no clip " + std::string(path));
        return *found;
    }
    std::string labelOf(std::string_view path) {
        const std::string* label = clip(path).currentLabel();
        return label ? *label : std::string("(none)");
    }
    rt::Clip& delay() { return clip("timerr.delaytime"); }

    void tick(int n = 1) {
        for (int i = 0; i < n; ++i) stage().tick();
    }
    // Advances the intro until the root timeline stands on `frame`.
    void tickToRootFrame(int frame) {
        while (root().currentFrame() < frame && root().isPlaying()) stage().tick();
        ASSERT_EQ(root().currentFrame(), frame);
    }
    void click(std::string_view path) {
        stage().clickObject(object(path));
        stage().processEvents();
    }
    void over(std::string_view path) {
        stage().pointerOnto(object(path));
        stage().processEvents();
    }
    void out(std::string_view path) {
        stage().pointerOffOf(object(path));
        stage().processEvents();
    }
    void push(rt::PlatformEvent::Type type, rt::Key key = rt::Key::Other) {
        rt::PlatformEvent event;
        event.type = type;
        event.key = key;
        event.keyName = key == rt::Key::Back ? "back" : "a";
        headless_.events.push(event);
        stage().processEvents();
    }

    rt::HeadlessServices headless_;
    std::unique_ptr<app::Course> course_;
};

}  // namespace shell_test
