// course-record: the builder's half of ./scripts/record. It says what the
// course's Piper voices have still to record, and keeps what the recorder
// spoke with the course source (tools/recordings.h). Exit codes: 0 done,
// 1 a fault (the message says what and where), 2 a bad command line.

#include <exception>
#include <fstream>
#include <iostream>
#include <string>

#include "tools/course_source.h"
#include "tools/course_speech.h"
#include "tools/recordings.h"

namespace {

constexpr const char* kUsage =
    "usage: course-record --source DIR (--plan FILE | --import DIR)\n"
    "  --source DIR   the course source folder (content/course); its recordings are in DIR/recordings\n"
    "  --plan FILE    write what has no current recording, one JSON object a line, for the recorder\n"
    "  --import DIR   keep the recorder's DIR/<id>.wav as the course's recordings, rewrite the index\n"
    "                 and remove the recordings nothing speaks any more\n";

// Either writes the plan of what is still to be recorded or takes in what the recorder spoke; both
// start from the same course and the same list of requests. Returns the process exit code.
int run(int argc, char** argv) {
    std::string source, plan, spoken;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--source" || arg == "--plan" || arg == "--import") && i + 1 < argc) {
            (arg == "--source" ? source : arg == "--plan" ? plan : spoken) = argv[++i];
        } else if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return 0;
        } else {
            std::cerr << "course-record: unknown or incomplete argument \"" << arg << "\"\n" << kUsage;
            return 2;
        }
    }
    // The two empty() results are equal when both options are missing and when both are given, so
    // this one test insists on exactly one of --plan and --import.
    if (source.empty() || plan.empty() == spoken.empty()) {
        std::cerr << "course-record: --source and one of --plan or --import are needed\n" << kUsage;
        return 2;
    }
    auto course = build::loadCourseSource(source);
    if (!course) {
        std::cerr << course.error().message << '\n';
        return 1;
    }
    const std::filesystem::path dir = std::filesystem::path(source) / "recordings";
    // The same courseSpeech() list that course-build prepares, so the plan and the import deal in
    // the pieces of speech the build will ask for.
    const std::vector<build::SpeechRequest> requests = build::courseSpeech(course.value());
    if (!plan.empty()) {
        auto recordings = build::Recordings::load(dir);
        if (!recordings) {
            std::cerr << recordings.error().message << '\n';
            return 1;
        }
        // Opened after the recordings have loaded, so a fault in them leaves an earlier plan file
        // untouched; from here on its old contents are gone.
        std::ofstream out(plan, std::ios::trunc);
        out << build::recordingPlan(requests, recordings.value());
        // A file that could not be opened shows up here too: the stream has already failed then,
        // and the write above does nothing.
        if (!out) {
            std::cerr << "course-record: cannot write " << plan << '\n';
            return 1;
        }
        return 0;
    }
    auto imported = build::importRecordings(requests, spoken, dir);
    if (!imported) {
        std::cerr << imported.error().message << '\n';
        return 1;
    }
    std::cout << "course-record: " << imported.value().added << " recording(s) added, " << imported.value().kept
              << " kept, " << imported.value().removed << " removed, in " << dir.string() << '\n';
    return 0;
}

}  // namespace

// Standard exceptions, such as running out of memory, end as a message and exit code 1.
int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "course-record: " << e.what() << '\n';
        return 1;
    }
}
