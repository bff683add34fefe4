// course-player: the course on the device, full screen (or in a desktop
// window), with its sound, microphone and web pages.

#include <SDL.h>

#include <charconv>
#include <cstdlib>
#include <cstdint>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "app/course.h"
#include "runtime/device/asset_decoding.h"
#include "runtime/device/cairo_renderer.h"
#include "runtime/device/desktop_backends.h"
#include "runtime/device/device_window.h"
#include "runtime/device/display.h"
#include "runtime/device/library_chatter.h"
#include "runtime/device/screenshot.h"
#include "runtime/host/device_services.h"
#include "runtime/host/host_loop.h"
#include "runtime/frame.h"
#include "runtime/headless/headless_services.h"
#include "runtime/terminal_diagnostics.h"

namespace {

constexpr const char* kUsage =
    "usage: course-player [--content DIR] [--bare] [--windowed]\n"
    "       course-player [--content DIR] [--bare] --screenshot FILE --after-ticks N [--size WxH]\n"
    "  Runs the course package in DIR (default: the application's own) full screen.\n"
    "  --windowed    in a desktop window instead of full screen\n"
    "  --bare        the package on the runtime alone, with the standard actions only\n"
    "  --quit-after-ticks N  end the run after N ticks (for scripted checks)\n"
    "  --screenshot  no window: run N ticks, then draw the stage into the PNG FILE\n"
    "                (default size: the package's stage size)\n";

constexpr int kExitNoDisplay = 1;
constexpr int kExitUsage = 2;
constexpr int kExitLoadFailed = 3;
constexpr int kExitScreenshotFailed = 4;

struct Arguments {
    std::string contentDir;
    bool windowed = false;
    bool bare = false;
    std::string screenshotPath;
    std::optional<std::uint64_t> afterTicks;
    std::optional<std::uint64_t> quitAfterTicks;
    std::string size;
};

// The terminal's messages: each of their lines starts with the program's
// name, as every line the player prints does.
rt::TerminalDiagnostics& terminal() {
    static rt::TerminalDiagnostics diagnostics("course-player");
    return diagnostics;
}

void say(std::string_view message) { terminal().error(message); }

void usageError(const std::string& what) { say(what + " (course-player --help lists the options)"); }

bool parseArguments(int argc, char** argv, Arguments& a) {
    auto value = [&](int& i, std::string& out) {
        if (i + 1 >= argc) {
            usageError(std::string(argv[i]) + " needs a value");
            return false;
        }
        out = argv[++i];
        return true;
    };
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        std::string ticks;
        if (arg == "--content") {
            if (!value(i, a.contentDir)) return false;
        } else if (arg == "--windowed") {
            a.windowed = true;
        } else if (arg == "--bare") {
            a.bare = true;
        } else if (arg == "--screenshot") {
            if (!value(i, a.screenshotPath)) return false;
        } else if (arg == "--size") {
            if (!value(i, a.size)) return false;
        } else if (arg == "--after-ticks" || arg == "--quit-after-ticks") {
            if (!value(i, ticks)) return false;
            std::uint64_t n = 0;
            auto [end, error] = std::from_chars(ticks.data(), ticks.data() + ticks.size(), n);
            if (error != std::errc() || end != ticks.data() + ticks.size()) {
                usageError(std::string(arg) + " takes a number of ticks, not \"" + ticks + "\"");
                return false;
            }
            (arg == "--after-ticks" ? a.afterTicks : a.quitAfterTicks) = n;
        } else if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            std::exit(0);
        } else {
            usageError("unknown option \"" + std::string(arg) + "\"");
            return false;
        }
    }
    if (a.screenshotPath.empty() != !a.afterTicks) {
        usageError("--screenshot and --after-ticks go together");
        return false;
    }
    if (!a.size.empty() && a.screenshotPath.empty()) {
        usageError("--size goes with --screenshot");
        return false;
    }
    return true;
}

// The package loaded and checked, the settings read: nothing is opened yet.
rt::Result<std::unique_ptr<app::Course>> prepareCourse(const Arguments& a, const std::string& dir) {
    rt::Result<shell::Settings> settings = app::settingsFromEnvironment();
    if (!settings) return settings.error();
    app::Options options;
    options.subsystems = a.bare ? app::Subsystems::None : app::Subsystems::All;
    options.settings = std::move(settings).value();
    // Every sound and picture decoded once before anything opens.
    static const rt::device::DesktopAssetDecoder decoder;
    options.decoder = &decoder;
    return app::Course::prepare(dir, options);
}

// The stage after N ticks on the headless services, drawn by the device's
// drawing code into a PNG: no window, no sound, no display needed.
int screenshot(const Arguments& a, const std::string& contentDir) {
    auto course = prepareCourse(a, contentDir);
    if (!course) {
        say(course.error().message);
        return kExitLoadFailed;
    }
    rt::HeadlessServices headless;
    rt::Services services = headless.services();
    services.diagnostics = &terminal();  // the runtime's messages are seen, not kept
    course.value()->start(services);
    rt::Stage& stage = course.value()->stage();
    const rt::Library& library = course.value()->library();
    int width = static_cast<int>(library.stageWidth), height = static_cast<int>(library.stageHeight);
    if (!a.size.empty() && !rt::device::parseSize(a.size, width, height)) {
        usageError("--size takes WxH (1 to 16384 each), not \"" + a.size + "\"");
        return kExitUsage;
    }
    for (std::uint64_t i = 0; i < *a.afterTicks && !stage.exited(); ++i) rt::runFrame(stage);
    if (auto written = rt::device::renderToPng(stage, width, height, a.screenshotPath); !written) {
        say(written.error().message);
        return kExitScreenshotFailed;
    }
    return 0;
}

int noDisplay(const std::string& why) {
    say(why + ": the course needs a display; without one, run it headless with course-sim (" +
        app::courseSimManual() + ") or draw the stage into a picture with --screenshot FILE --after-ticks N");
    return kExitNoDisplay;
}

// The prepared course on the device: its sound, its window, its loop. The
// course is given up before the services it runs on.
int play(std::unique_ptr<app::Course> prepared, const Arguments& arguments) {
    rt::host::DeviceServices device(rt::device::desktopBackends());
    std::unique_ptr<app::Course> course = std::move(prepared);
    device.audio.open();  // without a device the course runs silent
    // The package's first frame runs as it starts: sound and platform
    // requests made then are kept until the window is there.
    course->start(device.services());
    const rt::Library& library = course->library();
    auto window = rt::device::DeviceWindow::open(
        library.title.empty() ? "Course" : library.title, library.stageWidth, library.stageHeight,
        arguments.windowed ? rt::device::WindowMode::Windowed : rt::device::WindowMode::FullScreen);
    if (!window) return noDisplay(window.error().message);
    device.platform.attach(window.value().get());
    rt::host::LoopOptions loop;
    loop.quitAfterTicks = arguments.quitAfterTicks;
    rt::device::CairoRenderer renderer;
    int code = rt::host::runMainLoop(course->stage(), device, *window.value(), renderer, loop);
    device.platform.attach(nullptr);
    course.reset();
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    Arguments arguments;
    if (!parseArguments(argc, argv, arguments)) return kExitUsage;
    const std::string contentDir = arguments.contentDir.empty() ? app::defaultPackageDir() : arguments.contentDir;
    if (!arguments.screenshotPath.empty()) return screenshot(arguments, contentDir);

    // The package first: a faulty one is said before any device is asked
    // for anything, and alone.
    auto course = prepareCourse(arguments, contentDir);
    if (!course) {
        say(course.error().message);
        return kExitLoadFailed;
    }

    rt::device::prepareSdl();
    rt::device::quietLibraryChatter();
    if (rt::Result<void> display = rt::device::startDisplay(); !display) return noDisplay(display.error().message);

    int code = play(std::move(course).value(), arguments);
    SDL_Quit();
    return code;
}
