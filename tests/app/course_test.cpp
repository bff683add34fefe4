// The run assembly: settings, opening a package with or without the course's
// subsystems, and where the default package is found.

#include "app/course.h"
#include "grammar/names.h"
#include "lessons/names.h"
#include "practice/names.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "runtime/headless/headless_services.h"

namespace {

// Sets or clears an environment variable for one scope.
class ScopedVariable {
public:
    // The name is kept as a pointer, not copied, so it must outlive this object. Passing nullopt
    // clears the variable, whereas an empty string sets it to an empty value.
    ScopedVariable(const char* name, std::optional<std::string> value) : name_(name) {
        // The old value has to be copied before the variable is changed, because the text getenv
        // returns may not survive setenv or unsetenv.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedVariable() {
        // An empty old_ means the variable did not exist, so it is removed again; one that existed
        // with an empty value is put back as empty.
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(Settings, EnvironmentOverridesAndIsChecked) {
    struct Case {
        std::optional<std::string> social, website;
        std::string expectSocial, expectWebsite;  // when accepted
        std::string fault;                         // part of the message when refused
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, app::kDefaultSocialPageUrl, app::kDefaultWebsiteUrl, ""},
        {"", "", app::kDefaultSocialPageUrl, app::kDefaultWebsiteUrl, ""},
        {"https://social.test/page", "HTTP://www.test/", "https://social.test/page", "HTTP://www.test/", ""},
        {"javascript:alert(1)", std::nullopt, "", "", "COURSE_SOCIAL_URL"},
        {std::nullopt, "file:///etc/passwd", "", "", "COURSE_WEBSITE_URL"},
        {std::nullopt, "https://", "", "", "COURSE_WEBSITE_URL"},
        {"https://a.test/x y", std::nullopt, "", "", "COURSE_SOCIAL_URL"},
        {"https://a.test/\n--flag", std::nullopt, "", "", "COURSE_SOCIAL_URL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.social.value_or("(unset)") + " | " + c.website.value_or("(unset)"));
        // Both variables are set afresh for each row and restored at the end of its pass, so no
        // row sees the values of another, even when an ASSERT leaves the test early.
        ScopedVariable social(app::kSocialUrlVariable, c.social);
        ScopedVariable website(app::kWebsiteUrlVariable, c.website);
        rt::Result<shell::Settings> settings = app::settingsFromEnvironment();
        if (c.fault.empty()) {
            ASSERT_TRUE(settings.ok()) << settings.error().message;
            EXPECT_EQ(settings.value().socialPageUrl, c.expectSocial);
            EXPECT_EQ(settings.value().websiteUrl, c.expectWebsite);
        } else {
            ASSERT_FALSE(settings.ok());
            EXPECT_NE(settings.error().message.find(c.fault), std::string::npos) << settings.error().message;
        }
    }
}

TEST(Settings, BadSettingStopsTheOpen) {
    // The address has a host, so it is the scheme alone that is refused. No settings are passed to
    // open, which shows that it reads the environment itself.
    ScopedVariable social(app::kSocialUrlVariable, "ftp://files.test/");
    rt::HeadlessServices services;
    auto course = app::Course::open(SIMCHECK_PACKAGE, services.services());
    ASSERT_FALSE(course.ok());
    EXPECT_NE(course.error().message.find("COURSE_SOCIAL_URL"), std::string::npos);
}

TEST(CourseOpen, BareRunStartsTheRootTimeline) {
    rt::HeadlessServices services;
    app::Options options;
    // With no subsystems, the small package can open without the instances and labels that a full
    // course needs.
    options.subsystems = app::Subsystems::None;
    auto course = app::Course::open(SIMCHECK_PACKAGE, services.services(), options);
    ASSERT_TRUE(course.ok()) << course.error().message;
    rt::Stage& stage = course.value()->stage();
    // Opening alone places the playhead on frame 1; no tick has been counted yet.
    EXPECT_EQ(stage.tickCount(), 0u);
    EXPECT_EQ(stage.root().currentFrame(), 1);
    EXPECT_EQ(course.value()->library().rootSymbol, "main");

    // "stop" is bound: the root timeline rests on its last frame.
    for (int i = 0; i < 20; ++i) stage.tick();
    EXPECT_EQ(stage.root().currentFrame(), 12);
    EXPECT_FALSE(stage.root().isPlaying());
    EXPECT_EQ(services.audio.frameRate, 60);
}

// This is the same package that opens in the bare run, so the refusal comes from what the
// subsystems ask of it and not from a package that cannot be read.
TEST(CourseOpen, FullRunReportsEveryMissingPieceAtOnce) {
    rt::HeadlessServices services;
    auto course = app::Course::open(SIMCHECK_PACKAGE, services.services(), app::Options{});
    ASSERT_FALSE(course.ok());
    const std::string& message = course.error().message;
    // Pieces that different subsystems need, all in one report.
    for (std::string_view piece : std::initializer_list<std::string_view>{lessons::kDelaySettingPath, lessons::kLinesPath, grammar::kGrammarPath, practice::kQuizPanel}) {
        SCOPED_TRACE(piece);
        EXPECT_NE(message.find(piece), std::string::npos) << message;
    }
    // More than three line breaks shows that the report runs on past the first missing piece.
    EXPECT_GT(std::count(message.begin(), message.end(), '\n'), 3);
    // A piece that several subsystems need is reported once.
    std::istringstream lines(message);
    std::set<std::string> seen;
    // Each piece is expected on a line of its own. The insert reports false for a line already
    // seen, so a repeated line fails and is printed; only lines that match in full count as
    // repeats.
    for (std::string line; std::getline(lines, line);) EXPECT_TRUE(seen.insert(line).second) << line;
}

TEST(CourseOpen, MissingPackageNamesTheFolder) {
    rt::HeadlessServices services;
    auto course = app::Course::open("/nonexistent/course-package", services.services(), app::Options{});
    ASSERT_FALSE(course.ok());
    // The path must appear in the message as it was given, so that a reader can tell which folder
    // was tried.
    EXPECT_NE(course.error().message.find("/nonexistent/course-package"), std::string::npos)
        << course.error().message;
}

TEST(DefaultPackage, EnvironmentWins) {
    {
        // The inner scope ends before the second half, so the chosen folder is gone when the
        // variable is cleared below.
        ScopedVariable chosen(app::kPackageVariable, "/somewhere/else");
        EXPECT_EQ(app::defaultPackageDir(), "/somewhere/else");
    }
    ScopedVariable unset(app::kPackageVariable, std::nullopt);
    // The fallback is checked only for being non-empty and for not keeping the earlier choice; its
    // exact folder is left open.
    EXPECT_FALSE(app::defaultPackageDir().empty());
    EXPECT_NE(app::defaultPackageDir(), "/somewhere/else");
}

}  // namespace
