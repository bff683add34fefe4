#pragma once
// The default package run as the application runs it (every subsystem, the
// start-up checks), on the headless services, with any of them swapped for
// a device service or a test double of the device layer.

#include <gtest/gtest.h>

#include <functional>

#include "runtime/clip.h"
#include "runtime/stage.h"
#include "support/course_run.h"

namespace faults_test {

using test_support::kHomeFrame;
using test_support::packageDir;

class Run : public test_support::CourseRun {
protected:
    // Opens the course on `services` (the headless ones where a field is left
    // null) and plays the intro to the home frame.
    void openHome(rt::Services swapped = {}) {
        rt::Services services = headless_.services();
        if (swapped.audio) services.audio = swapped.audio;
        if (swapped.microphone) services.microphone = swapped.microphone;
        if (swapped.web) services.web = swapped.web;
        openCourse(packageDir(), services);
        if (HasFatalFailure()) return;
        tick(kHomeFrame - 1);
        ASSERT_EQ(root().currentFrame(), kHomeFrame);
    }

    // Ticks, each followed by `between` (the main loop's own work) and the
    // events it queued.
    void tick(int n = 1, const std::function<void()>& between = {}) {
        for (int i = 0; i < n; ++i) {
            stage().tick();
            if (between) between();
            stage().processEvents();
        }
    }
};

}  // namespace faults_test
