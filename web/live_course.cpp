#include "web/live_course.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "app/course.h"
#include "runtime/host/host_loop.h"
#include "runtime/web/web_drawing.h"
#include "runtime/web/web_events.h"
#include "runtime/web/web_services.h"

namespace rt::web {

namespace {

// The page's word that the stage waits for a sound still loading (its note
// over the stage), said when it changes.
EM_JS(void, jsWaiting, (int on), {
    if (Module.page.waiting) Module.page.waiting(on);
});

// The package comes in pieces (page.js, "the package"): the sound files
// that have not arrived, or arrived and are not yet checked (off the main
// thread, by the page's worker), by their paths as the library's sounds
// give them. A playing clip that needs one holds the frame clock (the
// host's rule, HostLoop) until the page says it is in.
std::set<std::string> pendingSounds;
bool waitingShown = false;

// Package paths ("sounds/a.ogg"), one a line, as the library names them.
std::set<std::string> packagePaths(std::string_view lines, bool absolute) {
    std::set<std::string> paths;
    const std::filesystem::path dir = app::defaultPackageDir();
    while (!lines.empty()) {
        const std::size_t end = std::min(lines.find('\n'), lines.size());
        const std::string line(lines.substr(0, end));
        if (!line.empty()) paths.insert(absolute ? (dir / line).lexically_normal().string() : line);
        lines.remove_prefix(std::min(end + 1, lines.size()));
    }
    return paths;
}

void showWaiting(bool waiting) {
    if (waiting != waitingShown) jsWaiting(waiting ? 1 : 0);
    waitingShown = waiting;
}

// The course on the host's one step: the page's events through its event
// source, drawn through the draw list on the page's canvas.
struct LiveCourse {
    WebServices services;
    std::unique_ptr<app::Course> course;
    WebEvents events;
    WebDrawing drawing;
    std::unique_ptr<WebScreen> screen;
    std::unique_ptr<host::HostLoop> loop;
};

std::unique_ptr<LiveCourse> live;
std::unique_ptr<app::Course> checked;  // loaded and checked, not yet started
std::string lastMessage;
std::uint64_t lastTicks = 0;
std::uint64_t plannedTicks = 1;

// The default package loaded and checked, with the settings: every fault
// in lastMessage, one a line, when it cannot start. `arriving`: the sound
// files still on their way (content::Arriving).
std::unique_ptr<app::Course> prepareCourse(std::set<std::string> arriving = {}) {
    rt::Result<shell::Settings> settings = app::settingsFromEnvironment();
    if (!settings) {
        lastMessage = settings.error().message;
        return nullptr;
    }
    app::Options options;
    options.settings = std::move(settings).value();
    options.arriving = std::move(arriving);
    auto course = app::Course::prepare(app::defaultPackageDir(), options);
    if (!course) {
        lastMessage = course.error().message;
        return nullptr;
    }
    return std::move(course).value();
}

}  // namespace

void stopCourse() {
    if (!live) return;
    live->services.audio.close();
    live->services.microphone.stop();
    if (shownStage() == &live->course->stage()) showStage(nullptr);
    showWaiting(false);
    setEventQueue(nullptr);
    setEventSource(nullptr);
    live.reset();
}

}  // namespace rt::web

using rt::web::live;

extern "C" {

// Loads and checks the default package by its headers, as the desktop does
// before it opens a window, so that the start screen can name a broken
// package before any tap; the page's worker decodes the sounds
// (web/package_check.cpp). `arriving`: the package's sound files still on
// their way, one a line, as the package names them. 0 when the course can
// start (course_start then starts this one); 3 with every fault in
// course_message(), one a line.
EMSCRIPTEN_KEEPALIVE int course_check(const char* arriving) {
    rt::web::checked = rt::web::prepareCourse(rt::web::packagePaths(arriving ? arriving : "", false));
    return rt::web::checked ? 0 : 3;
}

// The sound files (one a line, as the package names them) that are not yet
// in and checked: a clip that needs one waits for it.
EMSCRIPTEN_KEEPALIVE void course_sounds_pending(const char* paths) {
    rt::web::pendingSounds = rt::web::packagePaths(paths, true);
}

// A sound file has arrived and passed its check: a clip waiting for it
// starts it at the next step, from the frame it stands on.
EMSCRIPTEN_KEEPALIVE void course_sound_in(const char* path) {
    for (const std::string& file : rt::web::packagePaths(path, true)) rt::web::pendingSounds.erase(file);
}

// Ends the course on show (a sound that arrived later failed its check).
EMSCRIPTEN_KEEPALIVE void course_stop() { rt::web::stopCourse(); }

// Starts the checked course (or loads and checks it now) on the browser's
// services: root frame 1 runs now. 0 when it runs; 3 with the message in
// course_message() when the package or a setting is refused.
EMSCRIPTEN_KEEPALIVE int course_start() {
    rt::web::stopCourse();
    std::unique_ptr<app::Course> course = std::move(rt::web::checked);
    if (!course) course = rt::web::prepareCourse();
    if (!course) return 3;
    auto run = std::make_unique<rt::web::LiveCourse>();
    run->services.audio.setArrival([](const std::string& file) { return !rt::web::pendingSounds.count(file); });
    rt::web::setEventQueue(&run->services.events);
    course->start(run->services.services());
    run->course = std::move(course);
    // Inside the start tap: a browser lets sound start only in a gesture.
    run->services.audio.open();
    rt::Stage& stage = run->course->stage();
    run->screen = std::make_unique<rt::web::WebScreen>(run->drawing, run->events);
    rt::web::WebServices& services = run->services;
    // The page hands captured blocks to the queue itself: no capture to pump.
    run->loop = std::make_unique<rt::host::HostLoop>(
        stage, rt::host::HostDevices{services.events, services.audio, services.microphone, nullptr}, run->events,
        *run->screen, &run->drawing);
    rt::host::HostLoop& loop = *run->loop;
    run->events.setHandler([&loop](const rt::WindowEvent& event, bool now) {
        loop.handle(event, now ? rt::host::Dispatch::Now : rt::host::Dispatch::NextFrame);
    });
    rt::web::showStage(&stage);
    rt::web::setEventSource(&run->events);
    live = std::move(run);
    return 0;
}

EMSCRIPTEN_KEEPALIVE const char* course_message() { return rt::web::lastMessage.c_str(); }

// One step of the host (rt::host::HostLoop::step): `wall` is the page's
// clock in seconds (performance.now()). Gives when the next step is due on
// that clock (the page sets its timer for it), or -1 once the course has
// exited.
EMSCRIPTEN_KEEPALIVE double course_step(double wall) {
    if (!live) return -1;
    // Once the course has exited nothing more is heard.
    auto ended = [&] {
        bool over = live->loop->over() || live->services.platform.exited;
        if (over) live->services.audio.close();
        return over;
    };
    if (ended()) return -1;
    rt::host::HostStep step = live->loop->step(wall);
    rt::web::showWaiting(step.waiting);
    rt::web::lastTicks = step.ticksRun;
    rt::web::plannedTicks = step.quietTicks;
    if (step.over || ended()) return -1;
    return step.wakeAt;
}

// How many frames the page has drawn (the first one shows the course).
EMSCRIPTEN_KEEPALIVE int course_draws() { return live ? live->drawing.frames() : 0; }

// How many ticks the page planned to run at its next step (the benchmark
// counts a tick late only beyond those).
EMSCRIPTEN_KEEPALIVE int course_planned_ticks() { return static_cast<int>(rt::web::plannedTicks); }

// How many ticks the last step ran (the page counts the late ones).
EMSCRIPTEN_KEEPALIVE int course_frame_ticks() { return static_cast<int>(rt::web::lastTicks); }

// The sound output as the browser tests see it: whether the frame clock
// follows the audio clock, the driver's lead in frames, and how often what
// it scheduled had run out before the next block (at rest, or too late).
EMSCRIPTEN_KEEPALIVE const char* course_audio_state() {
    static std::string state;
    if (!live) return "null";
    state = "{\"following\":" + std::string(live->loop->clock().followingAudio() ? "true" : "false") +
            ",\"open\":" + std::string(live->services.audio.deviceOpen() ? "true" : "false") +
            ",\"lead\":" + std::to_string(live->services.soundDriver.lead()) +
            ",\"restarts\":" + std::to_string(live->services.soundDriver.restarts()) + "}";
    return state.c_str();
}

}  // extern "C"
