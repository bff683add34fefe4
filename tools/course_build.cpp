// course-build: turns the course source (content/course/) into the default
// package. Exit codes: 0 built, 1 a fault in the source or in writing the
// package (the message says what and where), 2 a bad command line.

#include <cstring>
#include <exception>
#include <iostream>
#include <string>

#include "app/subsystems.h"
#include "tools/build_cache.h"
#include "tools/build_modules.h"
#include "tools/course_source.h"
#include "tools/course_speech.h"
#include "tools/package_writer.h"
#include "tools/speech.h"

namespace {

constexpr const char* kUsage =
    "usage: course-build --source DIR --out DIR [--cache DIR] [--jobs N] [--quiet]\n"
    "  --source DIR  the course source folder (content/course)\n"
    "  --out DIR     the package folder to write (made if missing)\n"
    "  --cache DIR   keep synthesized speech and encoded sounds here, for the next build\n"
    "  --jobs N      speak with N worker processes (default: one per core, at most 8)\n"
    "  --quiet       say nothing unless something is wrong (a terminal still shows progress)\n";

int run(int argc, char** argv) {
    std::string source, out, cache;
    // 0 means that no --jobs was given; an accepted --jobs is 1 or more, so the two cannot be
    // confused further on.
    int jobs = 0;
    bool quiet = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // An option that takes a value matches only while another argument follows it. With
        // `--out` as the last argument the test fails and control falls to the last branch, which
        // reports it as incomplete.
        if ((arg == "--source" || arg == "--out" || arg == "--cache") && i + 1 < argc) {
            (arg == "--source" ? source : arg == "--out" ? out : cache) = argv[++i];
        } else if (arg == "--jobs" && i + 1 < argc) {
            const std::string n = argv[++i];
            // At most three digits are converted, so the value stays within 999 and std::stoi
            // cannot overflow: "12" gives 12, while "1000", "-4" and "4x" give 0 and are refused
            // below.
            jobs = n.size() <= 3 && n.find_first_not_of("0123456789") == std::string::npos ? std::stoi(n) : 0;
            if (jobs < 1) {
                std::cerr << "course-build: --jobs needs a number of workers from 1 to 999, not \"" << n << "\"\n";
                return 2;
            }
        } else if (arg == "--quiet") {
            quiet = true;
        } else if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return 0;
        } else {
            std::cerr << "course-build: unknown or incomplete argument \"" << arg << "\"\n" << kUsage;
            return 2;
        }
    }
    // Tested after the loop because the options may come in any order. The cache folder is
    // optional and stays empty when not named.
    if (source.empty() || out.empty()) {
        std::cerr << "course-build: both --source and --out are needed\n" << kUsage;
        return 2;
    }

    auto course = build::loadCourseSource(source);
    if (!course) {
        std::cerr << course.error().message;
        // The message may already end its last line; a newline is added only where it is lacking,
        // and back() is reached only when the message is not empty.
        if (course.error().message.empty() || course.error().message.back() != '\n') std::cerr << '\n';
        return 1;
    }

    // All the speech first, in parallel; the modules then find it ready.
    if (!cache.empty()) build::setBuildCache(build::BuildCache(cache));
    build::speechBank().setOptions({jobs, build::progressStyleForStderr(quiet)});
    if (auto spoken = build::speechBank().prepare(build::courseSpeech(course.value())); !spoken) {
        std::cerr << spoken.error().message << '\n';
        return 1;
    }

    build::PackageWriter writer(out);
// Expands to one call for each entry of COURSE_SUBSYSTEMS, in the list's order. An entry's module
// must name something in namespace build that can be called with the course and the writer;
// `folder` is not used here.
#define COURSE_SUBSYSTEM(folder, module) build::module(course.value(), writer);
    COURSE_SUBSYSTEMS(COURSE_SUBSYSTEM)
#undef COURSE_SUBSYSTEM

    auto written = writer.write();
    // Reached only when every module has returned: an exception from one goes straight to main,
    // and write() is then not called.
    if (!written) {
        std::cerr << "course-build: the package was not written:\n" << written.error().message << '\n';
        return 1;
    }
    if (!quiet) {
        std::cout << "course-build: " << writer.symbolCount() << " symbols in " << out << ", "
                  << writer.changedFiles().size() << " file(s) changed; " << build::speechBank().spokenCount()
                  << " piece(s) of speech synthesized, " << build::speechBank().cachedCount() << " from the cache\n";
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
