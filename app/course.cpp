/*
 * Turns a package folder into a running course and settles where that folder and the run's
 * settings come from. Preparing reads the package, optionally decodes its assets, fills the action
 * registry and checks the subsystems' needs against both; starting then builds the stage over the
 * same library and registry. Faults travel back as error results, so a course that fails any check
 * never reaches its services. The path helpers probe the disk around the executable and let the
 * environment choose first.
 */
#include "app/course.h"

#include <cassert>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <system_error>
#include <utility>

#include "app/subsystems.h"
#include "content/package_loader.h"
#include "runtime/standard_actions.h"
#include "runtime/quoted.h"
#include "runtime/web_address.h"

#ifndef COURSE_DEFAULT_PACKAGE_DIR
#define COURSE_DEFAULT_PACKAGE_DIR ""
#endif
#ifndef COURSE_INSTALLED_PACKAGE_FROM_BIN
#define COURSE_INSTALLED_PACKAGE_FROM_BIN "../share/graded-course/package"
#endif

namespace app {

namespace {

namespace fs = std::filesystem;

// An environment variable's value, or `fallback` when it is unset or empty.
std::string environmentOr(const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    return value && *value ? std::string(value) : std::string(fallback);
}

// A folder counts as a package by its manifest alone. The error_code overload turns a missing or
// unreadable path into false instead of an exception.
bool isPackageDir(const fs::path& dir) {
    std::error_code ignored;
    return fs::is_regular_file(dir / "manifest.json", ignored);
}

// The folder of the running executable, or empty when the system will not say.
fs::path executableDir() {
    std::error_code error;
    fs::path self = fs::read_symlink("/proc/self/exe", error);
    // An empty path tells both callers to skip the search beside the executable.
    return error ? fs::path() : self.parent_path();
}

// The messages one a line, each once: several subsystems may need the same
// missing piece.
std::string distinctLines(const rt::ErrorList& faults) {
    std::string all;
    std::set<std::string> seen;
    for (const std::string& message : faults.messages) {
        // insert reports false in `second` for a repeat, so the messages a, b, a give "a\nb" in
        // order of first appearance.
        if (!seen.insert(message).second) continue;
        if (!all.empty()) all += '\n';
        all += message;
    }
    return all;
}

}  // namespace

rt::Result<shell::Settings> settingsFromEnvironment() {
    shell::Settings settings{environmentOr(kSocialUrlVariable, kDefaultSocialPageUrl),
                             environmentOr(kWebsiteUrlVariable, kDefaultWebsiteUrl)};
    rt::ErrorList faults;
    // Pairs each variable with a pointer into `settings`, so both addresses are checked before
    // returning and one error can name both.
    const std::pair<const char*, const std::string*> checked[] = {
        {kSocialUrlVariable, &settings.socialPageUrl},
        {kWebsiteUrlVariable, &settings.websiteUrl},
    };
    for (const auto& [variable, address] : checked) {
        if (std::optional<std::string> fault = rt::webAddressFault(*address)) {
            faults.add(std::string("setting ") + variable + ": " + rt::quoted(*address) +
                       " is not a web address to open: " + *fault);
        }
    }
    if (!faults.empty()) return rt::Error{distinctLines(faults)};
    return settings;
}

Course::Course(rt::Library library, Options options)
    : library_(std::move(library)), options_(std::move(options)) {}

// Members go in reverse order of declaration: stage_ is declared last and so is destroyed before
// the library and actions it refers to.
Course::~Course() = default;

rt::Result<std::unique_ptr<Course>> Course::open(const std::string& packageDir, rt::Services services) {
    rt::Result<shell::Settings> settings = settingsFromEnvironment();
    if (!settings) return settings.error();
    Options options;
    options.settings = std::move(settings).value();
    return open(packageDir, services, options);
}

rt::Result<std::unique_ptr<Course>> Course::open(const std::string& packageDir, rt::Services services,
                                                 const Options& options) {
    rt::Result<std::unique_ptr<Course>> course = prepare(packageDir, options);
    // A course that failed to prepare is returned as its error, with the services untouched.
    if (course) course.value()->start(services);
    return course;
}

rt::Result<std::unique_ptr<Course>> Course::prepare(const std::string& packageDir, const Options& options) {
    rt::Result<content::Package> read = content::readPackage(packageDir, options.arriving);
    if (!read) return read.error();
    if (options.decoder) {
        rt::ErrorList faults = content::decodeAssets(read.value().assets, *options.decoder);
        if (!faults.empty()) return faults.asError();
    }

    // The constructor is private, which rules out std::make_unique. Only the library is moved out
    // here; the asset list in `read` is still used below.
    std::unique_ptr<Course> course(new Course(std::move(read.value().library), options));
    for (content::AssetCheck& check : read.value().assets)
        if (check.arriving) course->arriving_.push_back(std::move(check));
    rt::Requirements needs;
    rt::bindStandardActions(course->actions_);
    if (options.subsystems == Subsystems::All) installSubsystems(course->actions_, needs, options.settings);
    // Runs after the actions are bound, because the needs are checked against the registry as well
    // as the library. With Subsystems::None no subsystem has added a need.
    rt::ErrorList faults = needs.check(course->library_, course->actions_);
    if (!faults.empty()) return rt::Error{distinctLines(faults)};
    return course;
}

std::optional<std::string> Course::checkArrived(const std::string& file) const {
    // Uses the decoder pointer kept in options_, so a decoder given to prepare must outlive the
    // course.
    for (const content::AssetCheck& check : arriving_)
        if (check.file == file) return content::checkArrived(check, options_.decoder);
    return std::nullopt;
}

std::vector<std::string> Course::arrivingFiles() const {
    std::vector<std::string> files;
    for (const content::AssetCheck& check : arriving_) files.push_back(check.file);
    return files;
}

void Course::start(rt::Services services) {
    assert(!stage_ && "Course::start runs once");
    stage_ = std::make_unique<rt::Stage>(library_, actions_, services);
    stage_->start();
}

std::string defaultPackageDir() {
    // The variable's folder is returned without probing it, so a wrong one surfaces when the
    // package is loaded.
    if (const char* chosen = std::getenv(kPackageVariable); chosen && *chosen) return chosen;

    // Installed first: an installed player on a machine that also holds the
    // build tree it came from plays its own package, not the tree's.
    if (fs::path dir = executableDir(); !dir.empty()) {
        // From /usr/local/bin the default gives /usr/local/bin/../share/graded-course/package,
        // which lexically_normal shortens to /usr/local/share/graded-course/package.
        const fs::path installed = dir / COURSE_INSTALLED_PACKAGE_FROM_BIN;
        if (isPackageDir(installed)) return installed.lexically_normal().string();
    }
    const fs::path built = COURSE_DEFAULT_PACKAGE_DIR;
    if (!built.empty() && isPackageDir(built)) return built.string();
    // With no build path compiled in, falls back to "package" relative to the working directory.
    return built.empty() ? std::string("package") : built.string();
}

std::string courseSimManual() {
    const fs::path dir = executableDir();
    // The same probe as defaultPackageDir, but without the environment variable: a chosen package
    // does not change which manual applies.
    const bool installed = !dir.empty() && isPackageDir(dir / COURSE_INSTALLED_PACKAGE_FROM_BIN);
    return installed ? "man course-sim" : "docs/course-sim.md";
}

}  // namespace app
