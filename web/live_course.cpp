#include "web/live_course.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/course.h"
#include "runtime/host/host_loop.h"
#include "runtime/web/web_drawing.h"
#include "runtime/web/web_events.h"
#include "runtime/web/web_services.h"

namespace rt::web {

namespace {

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
// in lastMessage, one a line, when it cannot start.
std::unique_ptr<app::Course> prepareCourse() {
    rt::Result<shell::Settings> settings = app::settingsFromEnvironment();
    if (!settings) {
        lastMessage = settings.error().message;
        return nullptr;
    }
    app::Options options;
    options.settings = std::move(settings).value();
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
    setEventQueue(nullptr);
    setEventSource(nullptr);
    live.reset();
}

}  // namespace rt::web

using rt::web::live;

extern "C" {

// Loads and checks the default package, as the desktop does before it
// opens a window, so that the start screen can name a broken package before
// any tap. 0 when the course can start (course_start then starts this
// one); 3 with every fault in course_message(), one a line.
EMSCRIPTEN_KEEPALIVE int course_check() {
    rt::web::checked = rt::web::prepareCourse();
    return rt::web::checked ? 0 : 3;
}

// Starts the checked course (or loads and checks it now) on the browser's
// services: root frame 1 runs now. 0 when it runs; 3 with the message in
// course_message() when the package or a setting is refused.
EMSCRIPTEN_KEEPALIVE int course_start() {
    rt::web::stopCourse();
    std::unique_ptr<app::Course> course = std::move(rt::web::checked);
    if (!course) course = rt::web::prepareCourse();
    if (!course) return 3;
    auto run = std::make_unique<rt::web::LiveCourse>();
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
