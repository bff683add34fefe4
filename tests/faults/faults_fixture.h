#pragma once
// The default package run as the application runs it (every subsystem, the
// start-up checks), on the headless services, with any of them swapped for
// a device service or a test double of the device layer.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "app/course.h"
#include "runtime/clip.h"
#include "runtime/headless/headless_services.h"
#include "runtime/stage.h"

namespace faults_test {

inline constexpr int kHomeFrame = 203;

// The built default package; COURSE_PACKAGE points the tests elsewhere.
inline std::string packageDir() {
    const char* chosen = std::getenv("COURSE_PACKAGE");
    return chosen && *chosen ? chosen : COURSE_DEFAULT_PACKAGE;
}

class Run : public ::testing::Test {
protected:
    // Opens the course on `services` (the headless ones where a field is left
    // null) and plays the intro to the home frame.
    void openHome(rt::Services swapped = {}) {
        rt::Services services = headless_.services();
        if (swapped.audio) services.audio = swapped.audio;
        if (swapped.microphone) services.microphone = swapped.microphone;
        if (swapped.web) services.web = swapped.web;
        auto opened = app::Course::open(packageDir(), services);
        ASSERT_TRUE(opened.ok()) << opened.error().message;
        course_ = std::move(opened).value();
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

    // Ticks, each followed by `between` (the main loop's own work) and the
    // events it queued.
    void tick(int n = 1, const std::function<void()>& between = {}) {
        for (int i = 0; i < n; ++i) {
            stage().tick();
            if (between) between();
            stage().processEvents();
        }
    }
    void click(std::string_view path) {
        stage().clickObject(object(path));
        stage().processEvents();
    }

    rt::HeadlessServices headless_;
    std::unique_ptr<app::Course> course_;
};

}  // namespace faults_test
