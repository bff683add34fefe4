// course-build: turns the course source (content/course/) into the default
// package. Exit codes: 0 built, 1 a fault in the source or in writing the
// package (the message says what and where), 2 a bad command line.

#include <cstring>
#include <exception>
#include <iostream>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/subsystems.h"
#include "tools/build_cache.h"
#include "tools/build_modules.h"
#include "tools/course_source.h"
#include "tools/course_speech.h"
#include "tools/package_writer.h"
#include "tools/recordings.h"
#include "tools/speech.h"

namespace {

// Printed on stdout for --help, and on stderr after an unknown or missing argument. A new option
// needs a line here and a branch in run().
constexpr const char* kUsage =
    "usage: course-build --source DIR --out DIR [--cache DIR] [--jobs N] [--strict-recordings] [--quiet]\n"
    "  --source DIR  the course source folder (content/course); its recordings are in DIR/recordings\n"
    "  --out DIR     the package folder to write (made if missing)\n"
    "  --cache DIR   keep synthesized speech and encoded sounds here, for the next build\n"
    "  --jobs N      speak with N worker processes (default: one per core, at most 8)\n"
    "  --strict-recordings  a piece of speech without its current recording is a fault\n"
    "                (without it, Flite speaks that piece and the build says so)\n"
    "  --quiet       say nothing unless something is wrong (a terminal still shows progress)\n";

constexpr const char* kFliteCredit = "Some speech: CMU Flite (BSD-style licence, Carnegie Mellon University).";

// One line for each piece of speech Flite spoke in place of its recording.
void sayStandIns(const std::vector<std::string>& standIns) {
    constexpr std::size_t kNamed = 12;
    for (std::size_t i = 0; i < standIns.size() && i < kNamed; ++i)
        std::cerr << "course-build: " << standIns[i] << "; Flite speaks it (./scripts/record records it)\n";
    if (standIns.size() > kNamed)
        std::cerr << "course-build: and " << standIns.size() - kNamed << " more pieces without their recording\n";
}

// Takes the build through its stages in a fixed order: arguments, course source, recordings,
// speech, modules, package. A stage that fails returns at once, so writer.write() is reached only
// after the earlier ones have succeeded. Returns the process exit code.
int run(int argc, char** argv) {
    std::string source, out, cache;
    int jobs = 0;
    bool quiet = false, strict = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // An option given last, with no value after it, fails this test and ends in the
        // unknown-or-incomplete branch. The next argument is taken as the value whatever it looks
        // like, so "--out --quiet" names a folder "--quiet"; a repeated option keeps its last
        // value.
        if ((arg == "--source" || arg == "--out" || arg == "--cache") && i + 1 < argc) {
            (arg == "--source" ? source : arg == "--out" ? out : cache) = argv[++i];
        } else if (arg == "--jobs" && i + 1 < argc) {
            const std::string n = argv[++i];
            // At most three digits reach std::stoi, so the number cannot overflow an int. Anything
            // longer or with another character in it, such as 1234 or 2x, becomes 0 and is refused
            // just below, as a plain 0 is.
            jobs = n.size() <= 3 && n.find_first_not_of("0123456789") == std::string::npos ? std::stoi(n) : 0;
            if (jobs < 1) {
                std::cerr << "course-build: --jobs needs a number of workers from 1 to 999, not \"" << n << "\"\n";
                return 2;
            }
        } else if (arg == "--quiet") {
            quiet = true;
        } else if (arg == "--strict-recordings") {
            strict = true;
        } else if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return 0;
        } else {
            std::cerr << "course-build: unknown or incomplete argument \"" << arg << "\"\n" << kUsage;
            return 2;
        }
    }
    if (source.empty() || out.empty()) {
        std::cerr << "course-build: both --source and --out are needed\n" << kUsage;
        return 2;
    }

    auto course = build::loadCourseSource(source);
    if (!course) {
        // The message may already end its last line, so a newline is added only where one is
        // lacking.
        std::cerr << course.error().message;
        if (course.error().message.empty() || course.error().message.back() != '\n') std::cerr << '\n';
        return 1;
    }

    // All the speech first, in parallel; the modules then find it ready.
    if (!cache.empty()) build::setBuildCache(build::BuildCache(cache));
    auto recordings = build::Recordings::load(std::filesystem::path(source) / "recordings");
    if (!recordings) {
        std::cerr << recordings.error().message << '\n';
        return 1;
    }
    // A reference to the bank that speechBank() hands out, not a copy. Options and recordings go
    // in before prepare() is asked for the speech.
    build::SpeechBank& bank = build::speechBank();
    bank.setOptions({jobs, build::progressStyleForStderr(quiet),
                     strict ? build::RecordingRule::Strict : build::RecordingRule::StandIn});
    bank.setRecordings(std::make_shared<const build::Recordings>(std::move(recordings).value()));
    if (auto spoken = bank.prepare(build::courseSpeech(course.value())); !spoken) {
        std::cerr << spoken.error().message << '\n';
        return 1;
    }
    // Not held back by quiet: a missing recording counts as something wrong.
    sayStandIns(bank.standIns());
    // Flite is credited only when some of the package's speech is its.
    if (bank.usedFlite()) course.value().credits += std::string("\n") + kFliteCredit;

    build::PackageWriter writer(out);
// Expands to one call for each row of COURSE_SUBSYSTEMS, with the same course and the same writer;
// the folder argument is not used here. The credits must be complete by now, since the modules are
// given the course as it stands.
#define COURSE_SUBSYSTEM(folder, module) build::module(course.value(), writer);
    COURSE_SUBSYSTEMS(COURSE_SUBSYSTEM)
#undef COURSE_SUBSYSTEM

    auto written = writer.write();
    if (!written) {
        std::cerr << "course-build: the package was not written:\n" << written.error().message << '\n';
        return 1;
    }
    if (!quiet) {
        std::cout << "course-build: " << writer.symbolCount() << " symbols in " << out << ", "
                  << writer.changedFiles().size() << " file(s) changed; " << bank.recordedCount()
                  << " piece(s) of speech recorded, " << bank.spokenCount() << " synthesized, " << bank.cachedCount()
                  << " from the cache\n";
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // The modules may throw (a JSON type mistake, memory): say so plainly.
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "course-build: " << e.what() << '\n';
        return 1;
    }
}
