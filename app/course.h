#pragma once
// One run of the application: the loaded package, the system's frame actions
// and start-up checks, and the stage built on the services it is given.
// course-player runs it on the device services, course-sim and the tests on
// the headless ones.

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "content/asset_check.h"
#include "runtime/action_registry.h"
#include "runtime/asset_decoder.h"
#include "runtime/library.h"
#include "runtime/requirements.h"
#include "runtime/result.h"
#include "runtime/services.h"
#include "runtime/stage.h"
#include "shell/shell.h"

namespace app {

// Which of the system's subsystems a run installs. `None` runs the runtime
// alone with the standard actions only ("stop"): a package made for the
// runtime without our course in it.
enum class Subsystems { All, None };

// Defaults of the two settings, and the environment variables that override
// them.
inline constexpr const char* kDefaultSocialPageUrl = "https://social.example.org/gradedcourse";
inline constexpr const char* kDefaultWebsiteUrl = "https://www.example.org/gradedcourse";
inline constexpr const char* kSocialUrlVariable = "COURSE_SOCIAL_URL";
inline constexpr const char* kWebsiteUrlVariable = "COURSE_WEBSITE_URL";
inline constexpr const char* kPackageVariable = "COURSE_PACKAGE";

// The settings as the environment gives them (defaults where a variable is
// unset or empty). An address that is not an absolute http(s) address with a
// host is refused with a message naming the variable.
rt::Result<shell::Settings> settingsFromEnvironment();

struct Options {
    Subsystems subsystems = Subsystems::All;
    shell::Settings settings{kDefaultSocialPageUrl, kDefaultWebsiteUrl};
    // Decodes every sound and picture of the package once at load, so that
    // a file that would not play or draw is refused then. None: the files
    // are checked by their headers alone.
    const rt::AssetDecoder* decoder = nullptr;
    // Sound files still on their way, by their paths inside the package (a
    // page fetching the package in pieces, content::Arriving): each is
    // checked when it arrives (Course::checkArrived).
    std::set<std::string> arriving;
};

class Course {
public:
    // Loads the package in `packageDir`, installs the subsystems, binds the
    // standard actions, checks what the subsystems need of the content, then
    // builds the stage on `services` and starts it (the root timeline's frame 1
    // runs before this returns). A load fault or a failed check comes back as
    // one error holding every message, one per line. The settings come from
    // the environment.
    static rt::Result<std::unique_ptr<Course>> open(const std::string& packageDir, rt::Services services);
    static rt::Result<std::unique_ptr<Course>> open(const std::string& packageDir, rt::Services services,
                                                    const Options& options);

    // The same in two steps, so that a faulty package is reported before any
    // device is opened: `prepare` loads and checks, `start` builds the stage
    // on the services and runs the root timeline's frame 1 (once).
    static rt::Result<std::unique_ptr<Course>> prepare(const std::string& packageDir, const Options& options);
    void start(rt::Services services);

    ~Course();
    Course(const Course&) = delete;
    Course& operator=(const Course&) = delete;

    // A sound file that was on its way has arrived (FILE: its path, as the
    // library's sounds give it): its headers read and, with the options'
    // decoder, the file decoded. The fault line, as the loader would have
    // said it, or nothing; nothing too for a file that was not on its way.
    std::optional<std::string> checkArrived(const std::string& file) const;
    // The sound files still to arrive, as the library's sounds name them.
    std::vector<std::string> arrivingFiles() const;

    rt::Stage& stage() { return *stage_; }  // after start
    const rt::Library& library() const { return library_; }
    const Options& options() const { return options_; }

private:
    Course(rt::Library library, Options options);

    // The stage keeps references to these two: they live as long as it does.
    rt::Library library_;
    rt::ActionRegistry actions_;
    Options options_;
    std::vector<content::AssetCheck> arriving_;
    std::unique_ptr<rt::Stage> stage_;
};

// Where the default package is: COURSE_PACKAGE when set; else an installed
// one beside the executable (../share/graded-course/package from its bin
// folder); else the package built with the application. When none exists,
// the built path, so that the loader's message names it.
std::string defaultPackageDir();

// Where messages send the reader for course-sim's manual: "man course-sim"
// from an installed tree (its package installed beside the executable),
// "docs/course-sim.md" from the build tree.
std::string courseSimManual();

}  // namespace app
