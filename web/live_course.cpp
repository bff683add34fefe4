#include "web/live_course.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/course.h"
#include "runtime/host/frame_clock.h"
#include "runtime/host/scene_digest.h"
#include "runtime/frame.h"
#include "runtime/web/canvas_renderer.h"
#include "runtime/web/web_events.h"
#include "runtime/web/web_services.h"

namespace rt::web {

namespace {

struct LiveCourse {
    WebServices services;
    std::unique_ptr<app::Course> course;
    std::optional<host::FrameClock> clock;
    std::optional<std::uint64_t> drawnDigest;  // of the frame last drawn
};

// The page's frame: the ticks its clock says are due. The events the page's
// listeners and its audio queued are on the stage's queue already.
class PageFrame final : public FrameHost {
public:
    PageFrame(host::FrameClock& clock, const Stage& stage, host::DeviceAudio& audio, double wall)
        : clock_(clock), stage_(stage), audio_(audio), wall_(wall) {}
    std::uint64_t ticksDue() override {
        // Slow listening: the ticks come at the stage's fraction of the
        // rate; the audio clock they follow runs in output time.
        clock_.setSpeed(stage_.speed());
        return static_cast<std::uint64_t>(std::max(0, clock_.advance(wall_, audio_.clockSeconds(wall_))));
    }
    // The mixer decodes ahead and feeds the generated sound; the driver
    // posts the frames mixed since to the audio thread.
    void pumpDevices() override { audio_.pump(wall_); }

private:
    host::FrameClock& clock_;
    const Stage& stage_;
    host::DeviceAudio& audio_;
    double wall_;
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
    run->clock.emplace(run->course->library().frameRate);
    rt::web::showStage(&run->course->stage());
    live = std::move(run);
    return 0;
}

EMSCRIPTEN_KEEPALIVE const char* course_message() { return rt::web::lastMessage.c_str(); }

// One frame: `wall` is the page's clock in seconds (performance.now()).
// Draws on a canvas of width x height when something changed or `redraw`
// asks for it. Gives 1 when it drew, 2 once the course has exited, 0
// otherwise.
EMSCRIPTEN_KEEPALIVE int course_frame(double wall, int width, int height, int redraw) {
    if (!live) return 0;
    rt::Stage& stage = live->course->stage();
    // Once the course has exited nothing more is heard.
    auto ended = [&] {
        bool over = stage.exited() || live->services.platform.exited;
        if (over) live->services.audio.close();
        return over;
    };
    if (ended()) return 2;
    rt::web::PageFrame host(*live->clock, stage, live->services.audio, wall);
    rt::FrameReport report = rt::runFrame(stage, host);
    rt::web::lastTicks = report.ticksRun;
    if (ended()) return 2;
    // A clip moving a frame marks the stage changed even when nothing shown
    // moved (a narration track): the digest says whether a drawing would
    // differ from the last one.
    if (!report.changed && !redraw) return 0;
    std::uint64_t digest = rt::host::sceneDigest(stage);
    if (!redraw && live->drawnDigest == digest) return 0;
    live->drawnDigest = digest;
    rt::web::drawStage(stage, width, height);
    return 1;
}

// Handles the queued events now (inside a tap, see the page).
EMSCRIPTEN_KEEPALIVE void course_process_events() {
    if (live) live->course->stage().processEvents();
}

// Seconds until the page should run its next frame: the next tick on which
// the stage can change by itself (the ticks before it only move playheads
// through frames that look and sound alike, and run together then), or the
// sound output's next refill (the mixer's streams, and the lead the driver
// has scheduled), as the desktop's main loop sleeps. `busy` (drawing
// pending): the next tick. Input wakes the page sooner.
EMSCRIPTEN_KEEPALIVE double course_next_frame_in(double wall, int busy) {
    if (!live || !live->clock) return 0.1;
    std::uint64_t quiet =
        rt::quietTicks(live->course->stage(), busy || live->services.microphone.capturing());
    double wait = live->clock->secondsToTick(wall, quiet);
    if (std::optional<double> refill = live->services.audio.secondsUntilRefill()) wait = std::min(wait, *refill);
    live->clock->sleepThrough(quiet);
    rt::web::plannedTicks = quiet;
    return std::max(0.0, wait);
}

// How many ticks the page planned to run at its next frame (the benchmark
// counts a tick late only beyond those).
EMSCRIPTEN_KEEPALIVE int course_planned_ticks() { return static_cast<int>(rt::web::plannedTicks); }

// How many ticks the last frame ran (the page counts the late ones).
EMSCRIPTEN_KEEPALIVE int course_frame_ticks() { return static_cast<int>(rt::web::lastTicks); }

// The sound output as the browser tests see it: whether the frame clock
// follows the audio clock, the driver's lead in frames, and how often what
// it scheduled had run out before the next block (at rest, or too late).
EMSCRIPTEN_KEEPALIVE const char* course_audio_state() {
    static std::string state;
    if (!live) return "null";
    state = "{\"following\":" + std::string(live->clock->followingAudio() ? "true" : "false") +
            ",\"open\":" + std::string(live->services.audio.deviceOpen() ? "true" : "false") +
            ",\"lead\":" + std::to_string(live->services.soundDriver.lead()) +
            ",\"restarts\":" + std::to_string(live->services.soundDriver.restarts()) + "}";
    return state.c_str();
}

}  // extern "C"
