// course-sim: runs the application on the headless services, driven by a
// script, and prints what it shows as JSON. The contract is docs/course-sim.md.

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "app/course.h"
#include "app/sim_runner.h"
#include "app/sim_script.h"
#include "runtime/frame.h"
#include "runtime/headless/headless_services.h"
#include "runtime/terminal_diagnostics.h"

#if COURSE_SIM_DECODERS
#include "runtime/device/asset_decoding.h"
#endif
#if COURSE_SIM_SCREENSHOT
#include "runtime/device/screenshot.h"
#endif

namespace {

using namespace app::sim;

// Adjacent literals join into one string, so the screenshot options are listed only in a build
// that has them.
constexpr const char* kUsage =
    "usage: course-sim [--content DIR] [--bare] [SCRIPT]\n"
    "  Runs the course package in DIR (default: the application's own) on headless\n"
    "  services, driven by SCRIPT (default: standard input).\n"
    "  --bare  run the package on the runtime alone, with the standard actions only\n"
#if COURSE_SIM_SCREENSHOT
    "  --screenshot FILE --after-ticks N [--size WxH]\n"
    "          draw the stage into the PNG FILE once N ticks have run (default size:\n"
    "          the package's stage size)\n"
#endif
    ;

// The usage, and where this executable's reader finds the manual.
std::string usage() { return std::string(kUsage) + "  The manual: " + app::courseSimManual() + ".\n"; }

#if COURSE_SIM_SCREENSHOT
// Exit code when the screenshot cannot be drawn or written.
constexpr int kExitScreenshotFailed = 4;
#endif

struct Arguments {
    std::string contentDir;
    bool bare = false;
    std::optional<std::string> scriptPath;
    std::string screenshotPath;
    // Optional rather than zero by default, since tick 0 is a valid request and must differ from
    // no request.
    std::optional<std::uint64_t> screenshotTick;
    std::string screenshotSize;
};

// Leaves `i` on the value, so the caller's ++i moves on to the next option. All its callers sit
// inside the screenshot blocks, hence maybe_unused for builds without them.
[[maybe_unused]] bool optionValue(int argc, char** argv, int& i, std::string& value) {
    if (i + 1 == argc) {
        std::cerr << "course-sim: " << argv[i] << " needs a value\n" << usage();
        return false;
    }
    value = argv[++i];
    return true;
}

// False (after one message) when the command line is malformed.
bool parseArguments(int argc, char** argv, Arguments& arguments) {
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        if (argument == "--content") {
            if (i + 1 == argc) {
                std::cerr << "course-sim: --content needs a folder\n" << usage();
                return false;
            }
            arguments.contentDir = argv[++i];
        } else if (argument == "--bare") {
            arguments.bare = true;
#if COURSE_SIM_SCREENSHOT
        } else if (argument == "--screenshot") {
            if (!optionValue(argc, argv, i, arguments.screenshotPath)) return false;
        } else if (argument == "--size") {
            if (!optionValue(argc, argv, i, arguments.screenshotSize)) return false;
        } else if (argument == "--after-ticks") {
            std::string ticks;
            if (!optionValue(argc, argv, i, ticks)) return false;
            char* end = nullptr;
            unsigned long long n = std::strtoull(ticks.c_str(), &end, 10);
            // strtoull by itself accepts leading blanks and a sign, so the first character must be
            // a digit: "-1" and " 5" are refused. "12x" stops at the x, which is not the
            // terminator, and is refused too.
            if (ticks.empty() || !std::isdigit(static_cast<unsigned char>(ticks[0])) || *end != '\0') {
                std::cerr << "course-sim: --after-ticks needs a whole number, not \"" << ticks << "\"\n";
                return false;
            }
            arguments.screenshotTick = n;
#endif
        } else if (argument == "--help" || argument == "-h") {
            std::cout << usage();
            // Help ends the process here, so arguments after it are not looked at, while a
            // malformed one before it has already failed.
            std::exit(kExitOk);
        } else if (argument.size() > 1 && argument.front() == '-') {
            // The size test lets a lone "-" through to the branches below, where it is taken as a
            // script path.
            std::cerr << "course-sim: unknown option \"" << argument << "\"\n" << usage();
            return false;
        } else if (arguments.scriptPath) {
            std::cerr << "course-sim: only one script may be given\n" << usage();
            return false;
        } else {
            arguments.scriptPath = std::string(argument);
        }
    }
    // Each side is true when its option is absent, so they differ exactly when one was given
    // without the other.
    if (arguments.screenshotPath.empty() != !arguments.screenshotTick) {
        std::cerr << "course-sim: --screenshot and --after-ticks go together\n" << usage();
        return false;
    }
    if (!arguments.screenshotSize.empty() && arguments.screenshotPath.empty()) {
        std::cerr << "course-sim: --size goes with --screenshot\n" << usage();
        return false;
    }
    return true;
}

#if COURSE_SIM_SCREENSHOT
// Draws the stage once the chosen tick is reached: during the script, or
// after it, ticking on to that tick unless the application has exited.
class Screenshot {
public:
    // Width and height start as the package's stage size; parseSize replaces them only when --size
    // was given.
    Screenshot(const Arguments& arguments, const rt::Library& library) : path_(arguments.screenshotPath) {
        tick_ = arguments.screenshotTick.value_or(0);
        width_ = static_cast<int>(library.stageWidth);
        height_ = static_cast<int>(library.stageHeight);
    }
    // An empty size means the option was absent and counts as success, keeping the stage size.
    bool parseSize(const std::string& size) { return size.empty() || rt::device::parseSize(size, width_, height_); }

    void maybeTake(rt::Stage& stage) {
        // Compares with >= and relies on `taken_` to draw once: with N = 10 the picture is taken
        // at the first call that sees a count of 10 or more.
        if (!taken_ && stage.tickCount() >= tick_) take(stage);
    }
    // Covers a script that ended before the chosen tick. With N = 10 and a script that stopped at
    // 4, six more frames run if each counts one tick; if the application exits on the way, the
    // stage is drawn as it then stands.
    void finish(rt::Stage& stage) {
        while (!taken_ && !stage.exited() && stage.tickCount() < tick_) {
            rt::runFrame(stage);
        }
        if (!taken_) take(stage);
    }
    bool failed() const { return failed_; }

private:
    void take(rt::Stage& stage) {
        // Set before drawing, so a failed attempt is not repeated on the next tick. The failure is
        // kept in `failed_` for main to turn into an exit code.
        taken_ = true;
        rt::Result<void> written = rt::device::renderToPng(stage, width_, height_, path_);
        if (!written) {
            std::cerr << "course-sim: " << written.error().message << '\n';
            failed_ = true;
        }
    }

    std::string path_;
    std::uint64_t tick_ = 0;
    int width_ = 0, height_ = 0;
    bool taken_ = false, failed_ = false;
};
#endif

}  // namespace

// The script is read and parsed in full before the settings and package are touched, so a script
// fault is reported without loading anything. Command-line faults share the malformed script's
// exit code.
int main(int argc, char** argv) {
    Arguments arguments;
    if (!parseArguments(argc, argv, arguments)) return kExitMalformedScript;

    std::string scriptName = "<stdin>";
    int fd = STDIN_FILENO;
    if (arguments.scriptPath) {
        scriptName = *arguments.scriptPath;
        fd = ::open(scriptName.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            std::cerr << "course-sim: cannot read the script " << scriptName << " (" << std::strerror(errno) << ")\n";
            return kExitMalformedScript;
        }
    }
    rt::Result<std::string> text = readScript(fd, scriptName);
    // Closed before the result is examined, so the failure path releases the descriptor too.
    // Standard input was not opened here and is left alone.
    if (fd != STDIN_FILENO) ::close(fd);
    if (!text) {
        std::cerr << "course-sim: " << text.error().message << '\n';
        return kExitMalformedScript;
    }

    Script script = parseScript(text.value(), scriptName);
    if (!script.errors.empty()) {
        for (const std::string& error : script.errors) std::cerr << error << '\n';
        return kExitMalformedScript;
    }

    // The runtime's messages, the package's and the settings' faults: one
    // line each, with the program's name.
    rt::TerminalDiagnostics terminal("course-sim");
    rt::Result<shell::Settings> settings = app::settingsFromEnvironment();
    if (!settings) {
        terminal.error(settings.error().message);
        return kExitLoadFailed;
    }
    app::Options options;
    options.subsystems = arguments.bare ? app::Subsystems::None : app::Subsystems::All;
    options.settings = std::move(settings).value();
#if COURSE_SIM_DECODERS
    // Every sound and picture decoded at load, as the player does.
    const rt::device::DesktopAssetDecoder decoder;
    // The course keeps this pointer in its options; `decoder` is declared before `course` and so
    // outlives it.
    options.decoder = &decoder;
#endif

    const std::string contentDir = arguments.contentDir.empty() ? app::defaultPackageDir() : arguments.contentDir;
    // Declared before `course`, so the course and its stage are destroyed first and the services
    // they run on last.
    rt::HeadlessServices services;
    rt::Services running = services.services();
    // Replaces the diagnostics in this copy before the course opens, because the first frame runs
    // inside open and its messages should already reach the terminal.
    running.diagnostics = &terminal;
    auto course = app::Course::open(contentDir, running, options);
    if (!course) {
        terminal.error(course.error().message);
        return kExitLoadFailed;
    }

    Runner runner(*course.value(), services, std::cout, std::cerr, scriptName);
#if COURSE_SIM_SCREENSHOT
    std::optional<Screenshot> screenshot;
    if (!arguments.screenshotPath.empty()) {
        screenshot.emplace(arguments, course.value()->library());
        if (!screenshot->parseSize(arguments.screenshotSize)) {
            std::cerr << "course-sim: --size takes WxH (1 to 16384 each), not \"" << arguments.screenshotSize << "\"\n";
            return kExitMalformedScript;
        }
        // Opening has already started the stage, so --after-ticks 0 is drawn here, before any
        // script command runs.
        screenshot->maybeTake(course.value()->stage());
        // Holds `screenshot` by reference; both live until main returns, past the last tick the
        // runner makes.
        runner.afterTick = [&](rt::Stage& stage) { screenshot->maybeTake(stage); };
    }
#endif
    int code = runner.run(script.commands);
#if COURSE_SIM_SCREENSHOT
    if (screenshot) {
        screenshot->finish(course.value()->stage());
        // A script's own failure code takes precedence; the screenshot's code replaces only a
        // success.
        if (screenshot->failed() && code == kExitOk) code = kExitScreenshotFailed;
    }
#endif
    std::cout.flush();
    return code;
}
