#pragma once
// A run of the default package on the headless services, with the few moves
// the shell's tests make: ticks, taps, hovers, keys and lifecycle events.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "app/course.h"
#include "lessons/auto_advance.h"
#include "runtime/clip.h"
#include "runtime/stage.h"
#include "support/course_run.h"

namespace shell_test {

using test_support::kHomeFrame;
using test_support::packageDir;

class Run : public test_support::CourseRun {
protected:
    // Opens the course: the root timeline stands on frame 1, its set-up done.
    void open(const shell::Settings& settings = {"https://social.example.org/gradedcourse",
                                                 "https://www.example.org/gradedcourse"}) {
        app::Options options;
        options.settings = settings;
        openCourse(packageDir(), headless_.services(), options);
    }
    // Opens the course and plays the intro to the home frame.
    void openHome() {
        open();
        if (HasFatalFailure()) return;
        tick(kHomeFrame - 1);
        ASSERT_EQ(root().currentFrame(), kHomeFrame);
    }

    rt::Clip& delay() { return clip(lessons::kDelayPath); }

    // Advances the intro until the root timeline stands on `frame`.
    void tickToRootFrame(int frame) {
        while (root().currentFrame() < frame && root().isPlaying()) rt::runFrame(stage());
        ASSERT_EQ(root().currentFrame(), frame);
    }
    void over(std::string_view path) { pointerOnto(path); }
    void out(std::string_view path) { pointerOff(path); }
    void push(rt::PlatformEvent::Type type, rt::Key key = rt::Key::Other) {
        rt::PlatformEvent event;
        event.type = type;
        event.key = key;
        headless_.events.push(event);
        stage().processEvents();
    }
};

}  // namespace shell_test
