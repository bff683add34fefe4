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
#include "runtime/device/device_services.h"
#include "runtime/device/main_loop.h"
#include "runtime/device/screenshot.h"
#include "runtime/frame.h"
#include "runtime/headless/headless_services.h"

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

bool parseArguments(int argc, char** argv, Arguments& a) {
    auto value = [&](int& i, std::string& out) {
        if (i + 1 >= argc) {
            std::cerr << "course-player: " << argv[i] << " needs a value\n" << kUsage;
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
                std::cerr << "course-player: " << arg << " takes a number of ticks, not \"" << ticks << "\"\n";
                return false;
            }
            (arg == "--after-ticks" ? a.afterTicks : a.quitAfterTicks) = n;
        } else if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            std::exit(0);
        } else {
            std::cerr << "course-player: unknown option \"" << arg << "\"\n" << kUsage;
            return false;
        }
    }
    if (a.screenshotPath.empty() != !a.afterTicks) {
        std::cerr << "course-player: --screenshot and --after-ticks go together\n" << kUsage;
        return false;
    }
    if (!a.size.empty() && a.screenshotPath.empty()) {
        std::cerr << "course-player: --size goes with --screenshot\n" << kUsage;
        return false;
    }
    return true;
}

rt::Result<std::unique_ptr<app::Course>> openCourse(const Arguments& a, const std::string& dir, rt::Services services) {
    rt::Result<shell::Settings> settings = app::settingsFromEnvironment();
    if (!settings) return settings.error();
    app::Options options;
    options.subsystems = a.bare ? app::Subsystems::None : app::Subsystems::All;
    options.settings = std::move(settings).value();
    return app::Course::open(dir, services, options);
}

// The stage after N ticks on the headless services, drawn by the device's
// drawing code into a PNG: no window, no sound, no display needed.
int screenshot(const Arguments& a, const std::string& contentDir) {
    rt::HeadlessServices services;
    auto course = openCourse(a, contentDir, services.services());
    if (!course) {
        std::cerr << course.error().message << '\n';
        return kExitLoadFailed;
    }
    rt::Stage& stage = course.value()->stage();
    const rt::Library& library = course.value()->library();
    int width = static_cast<int>(library.stageWidth), height = static_cast<int>(library.stageHeight);
    if (!a.size.empty() && !rt::device::parseSize(a.size, width, height)) {
        std::cerr << "course-player: --size takes WxH (1 to 16384 each), not \"" << a.size << "\"\n";
        return kExitUsage;
    }
    for (std::uint64_t i = 0; i < *a.afterTicks && !stage.exited(); ++i) rt::runFrame(stage);
    if (auto written = rt::device::renderToPng(stage, width, height, a.screenshotPath); !written) {
        std::cerr << "course-player: " << written.error().message << '\n';
        return kExitScreenshotFailed;
    }
    return 0;
}

int noDisplay(const std::string& why) {
    std::cerr << "course-player: " << why << ".\n"
              << "  The course needs a display. To run it without one, use course-sim\n"
              << "  (see docs/course-sim.md), or take a picture with --screenshot.\n";
    return kExitNoDisplay;
}

}  // namespace

int main(int argc, char** argv) {
    Arguments arguments;
    if (!parseArguments(argc, argv, arguments)) return kExitUsage;
    const std::string contentDir = arguments.contentDir.empty() ? app::defaultPackageDir() : arguments.contentDir;
    if (!arguments.screenshotPath.empty()) return screenshot(arguments, contentDir);

    rt::device::prepareSdl();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return noDisplay(std::string("no display (") + SDL_GetError() + ")");

    int code = 0;
    {
        rt::device::DeviceServices device;
        device.audio.open();  // without a device the course runs silent
        // The package's first frame runs as it opens: sound and platform
        // requests made then are kept until the window is there.
        auto course = openCourse(arguments, contentDir, device.services());
        if (!course) {
            std::cerr << course.error().message << '\n';
            SDL_Quit();
            return kExitLoadFailed;
        }
        const rt::Library& library = course.value()->library();
        auto window = rt::device::DeviceWindow::open(
            library.title.empty() ? "Course" : library.title, library.stageWidth, library.stageHeight,
            arguments.windowed ? rt::device::WindowMode::Windowed : rt::device::WindowMode::FullScreen);
        if (!window) {
            SDL_Quit();
            return noDisplay(window.error().message);
        }
        device.platform.attach(window.value().get());
        rt::device::LoopOptions loop;
        loop.quitAfterTicks = arguments.quitAfterTicks;
        code = rt::device::runMainLoop(course.value()->stage(), device, *window.value(), loop);
        device.platform.attach(nullptr);
    }
    SDL_Quit();
    return code;
}
