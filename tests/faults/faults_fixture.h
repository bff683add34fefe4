#pragma once
// The default package run as the application runs it (every subsystem, the
// start-up checks), on the headless services, with any of them swapped for
// a device service or a test double of the device layer.

#include <gtest/gtest.h>

#include <functional>

#include "runtime/clip.h"
#include "runtime/frame.h"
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

    // Frames of one tick each, with `between` as the devices' share of the
    // frame (what the main loop pumps), and the events it queued.
    void tick(int n = 1, const std::function<void()>& between = {}) {
        struct Host final : rt::FrameHost {
            const std::function<void()>& pump;
            explicit Host(const std::function<void()>& p) : pump(p) {}
            std::uint64_t ticksDue() override { return 1; }
            void pumpDevices() override {
                if (pump) pump();
            }
        } host(between);
        for (int i = 0; i < n; ++i) rt::runFrame(stage(), host);
    }
};

}  // namespace faults_test
