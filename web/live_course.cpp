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
#include "runtime/host/frame_clock.h"
#include "runtime/host/scene_digest.h"
#include "runtime/frame.h"
#include "runtime/web/canvas_renderer.h"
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
// give them. A playing clip that needs one holds the frame clock
// (host/mixer.h) until the page says it is in.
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
        if (waiting()) {
            clock_.hold();
            return 0;
        }
        // Slow listening: the ticks come at the stage's fraction of the
        // rate; the audio clock they follow runs in output time.
        clock_.setSpeed(stage_.speed());
        return static_cast<std::uint64_t>(std::max(0, clock_.advance(wall_, audio_.clockSeconds(wall_))));
    }
    // The mixer decodes ahead and feeds the generated sound; the driver
    // posts the frames mixed since to the audio thread.
    void pumpDevices() override {
        audio_.pump(wall_);
        if (audio_.waitingForSound() != waitingShown) jsWaiting((waitingShown = !waitingShown) ? 1 : 0);
    }
    // A sound still loading holds the clock (the same rule as the host's
    // step, HostLoop): no tick runs until it is in.
    bool waiting() const override { return audio_.waitingForSound(); }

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
    if (waitingShown) jsWaiting(0);
    waitingShown = false;
    setEventQueue(nullptr);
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
// starts it now, from the frame it stands on.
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
// has posted to the audio thread), as the desktop's main loop sleeps.
// `busy` (drawing pending): the next tick. Input, and the audio thread's
// word that the lead ran low, wake the page sooner.
EMSCRIPTEN_KEEPALIVE double course_next_frame_in(double wall, int busy) {
    if (!live || !live->clock) return 0.1;
    // While a sound is loading, a tick at a time: the page wakes it sooner
    // when the file arrives.
    std::uint64_t quiet = rt::quietTicks(live->course->stage(), busy || live->services.microphone.capturing() ||
                                                                    live->services.audio.waitingForSound());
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
// follows the audio clock, and the driver's lead in frames.
EMSCRIPTEN_KEEPALIVE const char* course_audio_state() {
    static std::string state;
    if (!live) return "null";
    state = "{\"following\":" + std::string(live->clock->followingAudio() ? "true" : "false") +
            ",\"open\":" + std::string(live->services.audio.deviceOpen() ? "true" : "false") +
            ",\"lead\":" + std::to_string(live->services.soundDriver.lead()) + "}";
    return state.c_str();
}

// The audio thread played a block and the lead it was posted is low: the
// sound output is pumped now, between the page's frames (the mixer decodes
// ahead, the driver posts what it mixed). 1 when that queued an event for
// the stage (a generated sound played out): the page then runs a frame.
EMSCRIPTEN_KEEPALIVE int course_audio_pump() {
    if (!live) return 0;
    live->services.audio.pump(emscripten_get_now() / 1000);
    return live->services.events.empty() ? 0 : 1;
}

}  // extern "C"
