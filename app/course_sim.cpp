// course-sim: runs the application on the headless services, driven by a
// script, and prints what it shows as JSON. The contract is docs/course-sim.md.

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "app/course.h"
#include "app/sim_runner.h"
#include "app/sim_script.h"
#include "runtime/headless/headless_services.h"

namespace {

using namespace app::sim;

constexpr const char* kUsage =
    "usage: course-sim [--content DIR] [--bare] [SCRIPT]\n"
    "  Runs the course package in DIR (default: the application's own) on headless\n"
    "  services, driven by SCRIPT (default: standard input). See docs/course-sim.md.\n"
    "  --bare  run the package on the runtime alone, with the standard actions only\n";

struct Arguments {
    std::string contentDir;
    bool bare = false;
    std::optional<std::string> scriptPath;
};

// False (after one message) when the command line is malformed.
bool parseArguments(int argc, char** argv, Arguments& arguments) {
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        if (argument == "--content") {
            if (i + 1 == argc) {
                std::cerr << "course-sim: --content needs a folder\n" << kUsage;
                return false;
            }
            arguments.contentDir = argv[++i];
        } else if (argument == "--bare") {
            arguments.bare = true;
        } else if (argument == "--help" || argument == "-h") {
            std::cout << kUsage;
            std::exit(kExitOk);
        } else if (argument.size() > 1 && argument.front() == '-') {
            std::cerr << "course-sim: unknown option \"" << argument << "\"\n" << kUsage;
            return false;
        } else if (arguments.scriptPath) {
            std::cerr << "course-sim: only one script may be given\n" << kUsage;
            return false;
        } else {
            arguments.scriptPath = std::string(argument);
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Arguments arguments;
    if (!parseArguments(argc, argv, arguments)) return kExitMalformedScript;

    std::string text;
    std::string scriptName = "<stdin>";
    if (arguments.scriptPath) {
        scriptName = *arguments.scriptPath;
        std::ifstream file(scriptName, std::ios::binary);
        if (!file) {
            std::cerr << "course-sim: cannot read the script " << scriptName << "\n";
            return kExitMalformedScript;
        }
        text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    } else {
        text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    }

    Script script = parseScript(text, scriptName);
    if (!script.errors.empty()) {
        for (const std::string& error : script.errors) std::cerr << error << '\n';
        return kExitMalformedScript;
    }

    rt::Result<shell::Settings> settings = app::settingsFromEnvironment();
    if (!settings) {
        std::cerr << settings.error().message << '\n';
        return kExitLoadFailed;
    }
    app::Options options;
    options.subsystems = arguments.bare ? app::Subsystems::None : app::Subsystems::All;
    options.settings = std::move(settings).value();

    const std::string contentDir = arguments.contentDir.empty() ? app::defaultPackageDir() : arguments.contentDir;
    rt::HeadlessServices services;
    auto course = app::Course::open(contentDir, services.services(), options);
    if (!course) {
        std::cerr << course.error().message << '\n';
        return kExitLoadFailed;
    }

    Runner runner(*course.value(), services, std::cout, std::cerr, scriptName);
    int code = runner.run(script.commands);
    std::cout.flush();
    return code;
}
