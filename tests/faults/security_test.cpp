// What the application hands outside: only the two web addresses of the
// settings, checked before the run starts; and what it reads: only files
// inside the package folder.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "app/course.h"
#include "content/package_loader.h"
#include "faults_fixture.h"

namespace {

namespace fs = std::filesystem;

// Sets an environment variable for the life of the object.
class Setting {
public:
    Setting(const char* name, const std::string& value) : name_(name) {
        // The value is copied into a string before setenv runs, because the pointer getenv returns
        // may no longer hold the old text once the variable is changed. An unset variable leaves
        // old_ empty, which differs from one set to "".
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~Setting() {
        if (old_) {
            // A variable that was set before, even to "", gets its old text back; one that was
            // absent is removed again.
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    // Only the pointer is kept, so the name must outlive the object, as the destructor uses it
    // again.
    const char* name_;
    std::optional<std::string> old_;
};

// Adds no SetUp that opens a course: the test must put its settings in the environment before it
// calls Course::open.
class WebPages : public faults_test::Run {};

TEST_F(WebPages, TheOpenerGetsExactlyTheTwoSettingsAndNothingElse) {
    Setting social(app::kSocialUrlVariable, "https://social.example.net/course?a=1&b=2");
    Setting site(app::kWebsiteUrlVariable, "http://www.example.net:8080/x;y");
    auto opened = app::Course::open(faults_test::packageDir(), headless_.services());
    ASSERT_TRUE(opened.ok()) << opened.error().message;
    // The fixture takes over the opened course before the first tick or click.
    course_ = std::move(opened).value();
    tick(faults_test::kHomeFrame - 1);
    // Three rounds of two clicks must give six entries in click order. Comparing the whole list
    // also catches a lost, doubled or altered address.
    for (int i = 0; i < 3; ++i) {
        click(shell::kSocialPageButton);
        click(shell::kWebsiteButton);
    }
    const std::vector<std::string> expected = {
        "https://social.example.net/course?a=1&b=2", "http://www.example.net:8080/x;y",
        "https://social.example.net/course?a=1&b=2", "http://www.example.net:8080/x;y",
        "https://social.example.net/course?a=1&b=2", "http://www.example.net:8080/x;y",
    };
    EXPECT_EQ(headless_.web.opened, expected);
}

TEST(WebSettings, AnAddressThatIsNoWebPageStopsTheStartUp) {
    // Besides other schemes, the list holds shell syntax, leading dashes that a command could read
    // as options, a scheme with no host, and a good first line followed by a second address.
    const char* bad[] = {
        "file:///etc/passwd",
        "javascript:alert(1)",
        "https://example.org/$(touch pwned)",
        "https://example.org/\"; xdg-open evil",
        "--help",
        "-https://example.org",
        "https://",
        "mailto:someone@example.org",
        "https://example.org/a\nhttps://evil.example.org",
    };
    for (const char* variable : {app::kSocialUrlVariable, app::kWebsiteUrlVariable}) {
        for (const char* address : bad) {
            SCOPED_TRACE(std::string(variable) + "=" + address);
            // Lives for one pass of the inner loop, so the variable is restored before the next
            // address is tried.
            Setting setting(variable, address);
            // Fresh services for each address, so the checks below see only what this one attempt
            // did.
            rt::HeadlessServices services;
            auto opened = app::Course::open(faults_test::packageDir(), services.services());
            ASSERT_FALSE(opened.ok());
            EXPECT_NE(opened.error().message.find(std::string("setting ") + variable), std::string::npos)
                << opened.error().message;
            EXPECT_FALSE(services.platform.keepAwake) << "nothing ran";
            EXPECT_TRUE(services.web.opened.empty());
        }
    }
}

// Asset paths that would read outside the package folder through links the
// package holds.
TEST(AssetConfinement, LinksOutOfThePackageAreRefusedHoweverTheyLeave) {
    // mkdtemp writes the folder's final name over the six X's, so the string must be writable and
    // is turned into a path only afterwards.
    std::string pattern = (fs::temp_directory_path() / "course_confine.XXXXXX").string();
    ASSERT_TRUE(mkdtemp(pattern.data()));
    const fs::path scratch = pattern;
    const fs::path package = scratch / "pkg";
    fs::create_directories(package / "sounds");
    // As plain text, ".../pkg-other/tone.wav" starts with ".../pkg", so a check that compared bare
    // prefixes would take it for a file inside the package.
    fs::create_directories(scratch / "pkg-other");
    // Real sound bytes are used so that the link, not a damaged file, decides whether a case
    // loads.
    const std::string wav = [] {
        std::ifstream in(std::string(COURSE_FIXTURE_PACKAGES) + "/simcheck/sounds/tone.wav", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }();
    // The temporary stream closes at the end of the statement, so the bytes are on disk before
    // anything loads them.
    std::ofstream(scratch / "pkg-other" / "tone.wav", std::ios::binary) << wav;
    std::ofstream(package / "sounds" / "inside.wav", std::ios::binary) << wav;
    // A sibling folder whose name begins with the package's own.
    fs::create_directory_symlink(scratch / "pkg-other", package / "sibling");
    // A link to a link that leads out.
    fs::create_symlink(scratch / "pkg-other" / "tone.wav", scratch / "hop.wav");
    fs::create_symlink(scratch / "hop.wav", package / "sounds" / "twohops.wav");
    // A link that leads out and back in again is inside.
    fs::create_symlink(scratch / "pkg" / "sounds" / "inside.wav", scratch / "back.wav");
    // The first hop lands in the scratch folder, outside the package, and the second comes back to
    // inside.wav. It must load, so the final target is what counts.
    fs::create_symlink(scratch / "back.wav", package / "sounds" / "roundtrip.wav");
    // A loop of links.
    fs::create_symlink(package / "sounds" / "loop2.wav", package / "sounds" / "loop1.wav");
    fs::create_symlink(package / "sounds" / "loop1.wav", package / "sounds" / "loop2.wav");

    struct Case {
        const char* file;
        const char* message;  // nullptr: loads
    };
    const Case cases[] = {
        {"sibling/tone.wav", "leads outside the package folder (through a link) and is refused"},
        {"sounds/twohops.wav", "leads outside the package folder (through a link) and is refused"},
        {"sounds/roundtrip.wav", nullptr},
        {"sounds/loop1.wav", "sounds/loop1.wav\": is a loop of links"},
        {"sounds/loop2.wav/x.wav", "is a loop of links"},
        {"sounds/missing.wav", "no such file in the package"},
        {"sounds", "not a file"},
        {"sounds/inside.wav/..", "\"..\" is refused"},
        {"//etc/passwd", "absolute paths are refused"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        nlohmann::json doc = nlohmann::json::parse(R"({"format": 1, "stage": {"width": 10, "height": 10},
            "frameRate": 60, "root": "main", "symbols": {}})");
        // The doubled braces around "file" make a JSON object; a single pair would make an array
        // of two strings.
        doc["symbols"]["main"] = {{"kind", "clip"}, {"frames", 1}, {"sound", {{"file", c.file}}}};
        // The manifest is passed as text, so none is written to the folder, which serves only to
        // look up the sound.
        auto loaded = content::loadManifestText(doc.dump(), package.string(), "manifest.json");
        if (!c.message) {
            EXPECT_TRUE(loaded.ok()) << loaded.error().message;
            continue;
        }
        ASSERT_FALSE(loaded.ok());
        EXPECT_NE(loaded.error().message.find(c.message), std::string::npos) << loaded.error().message;
    }
    // The package folder, or its manifest, a loop of links.
    fs::create_directory(scratch / "looped");
    // A link that names itself is the shortest loop.
    fs::create_symlink(scratch / "looped" / "manifest.json", scratch / "looped" / "manifest.json");
    // The first entry is itself a looping link given as the package folder; the second is a real
    // folder whose manifest loops.
    const std::pair<fs::path, std::string> packages[] = {
        {package / "sounds" / "loop1.wav", "loop1.wav: a loop of links, not a package folder"},
        {scratch / "looped", "manifest.json: a loop of links, not a manifest"},
    };
    for (const auto& [dir, message] : packages) {
        SCOPED_TRACE(dir.string());
        auto loaded = content::loadPackage(dir.string());
        ASSERT_FALSE(loaded.ok());
        EXPECT_NE(loaded.error().message.find(message), std::string::npos) << loaded.error().message;
    }
    // With an error code remove_all reports a failure instead of throwing, so a failed clean-up
    // does not fail the test. It removes links without following them, so the loops do not trap
    // it.
    std::error_code ignored;
    fs::remove_all(scratch, ignored);
}

}  // namespace
