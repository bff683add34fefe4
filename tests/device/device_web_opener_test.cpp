#include "runtime/web_address.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>

#include "runtime/device/device_web_opener.h"
#include "runtime/headless/headless_services.h"

namespace {

namespace fs = std::filesystem;

TEST(WebAddress, OnlyAbsoluteHttpAddressesAreOpened) {
    struct Case {
        const char* url;
        bool opened;
    };
    // The scheme may be in either case and a port must be all digits. A user name, a blank, a
    // quote, a backtick, a dollar sign in the host or a byte beyond ASCII refuses the whole
    // address; nothing is trimmed or escaped to make it fit.
    const Case cases[] = {
        {"https://www.example.org/gradedcourse", true},
        {"http://social.example.org/gradedcourse?ref=app#top", true},
        {"HTTPS://Example.org", true},
        {"https://example.org:8443/x", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.org", false},
        {"https://", false},
        {"https:///path", false},
        {"https://user@example.org/", false},
        {"https://example.org/a b", false},
        {"https://example.org/\"; rm -rf ~", false},
        {"https://example.org/`id`", false},
        {"--help https://example.org", false},
        {"https://exa$mple.org", false},
        {"https://example.org:80a/", false},
        {"https://example.org/\xC3\xA9", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(rt::isWebAddress(c.url), c.opened);
    }
}

// The system's opener stood in for by a script on a PATH of its own: the
// PATH holds only that folder, so "missing" is truly missing.
class SystemOpener : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "course_opener.XXXXXX").string();
        // mkdtemp writes the folder's name over the X's in place, so it needs the string's own
        // writable buffer.
        ASSERT_TRUE(mkdtemp(pattern.data()));
        dir_ = pattern;
        const char* path = std::getenv("PATH");
        oldPath_ = path ? path : "";
        // With only this folder on the PATH, scripts must keep to shell built-ins or give full
        // paths, as /bin/sleep does below.
        setenv("PATH", dir_.c_str(), 1);
    }
    void TearDown() override {
        setenv("PATH", oldPath_.c_str(), 1);
        // Taking an error code keeps remove_all from throwing on a filesystem error during
        // clean-up.
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    // An xdg-open that runs `body` (a shell script's lines).
    void opener(const std::string& body) {
        const fs::path file = dir_ / "xdg-open";
        // The temporary stream closes at the end of this statement, so the script is complete on
        // disk before it is made executable and run.
        std::ofstream(file) << "#!/bin/sh\n" << body << "\n";
        fs::permissions(file, fs::perms::owner_all);
    }

    fs::path dir_;
    std::string oldPath_;
    rt::HeadlessDiagnostics said_;
};

TEST_F(SystemOpener, ItsFailuresAreSaidInOneLineWithTheAddress) {
    const std::string address = "https://www.example.org/gradedcourse";
    struct Case {
        const char* what;
        const char* script;  // nullptr: no opener at all
        const char* said;    // nullptr: nothing said
    };
    // Exit code 3 is told apart from other failures as "no browser found". In the "killed" row
    // `$$` is the script's own process, so it ends by signal 9 and has no exit code.
    const Case cases[] = {
        {"missing", nullptr,
         "cannot open \"https://www.example.org/gradedcourse\" in a web browser: the system's opener xdg-open is "
         "not installed"},
        {"finds no browser", "echo 'no browser found' >&2; echo chatter; exit 3",
         "cannot open \"https://www.example.org/gradedcourse\" in a web browser: xdg-open found no web browser "
         "(exit code 3)"},
        {"ends in failure", "exit 4",
         "cannot open \"https://www.example.org/gradedcourse\" in a web browser: xdg-open ended in failure (exit "
         "code 4)"},
        {"killed", "kill -9 $$", "cannot open \"https://www.example.org/gradedcourse\" in a web browser: xdg-open was "
                                 "stopped by signal 9"},
        {"succeeds", "echo opened; exit 0", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All rows share one fixture, so the previous row's script and messages are cleared;
        // otherwise "missing" could find an opener. Removing an absent file is no error.
        fs::remove(dir_ / "xdg-open");
        if (c.script) opener(c.script);
        said_.messages.clear();
        // Capturing starts before the opener does, because a child process inherits the output
        // descriptors in force when it is started.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        {
            rt::device::DeviceWebOpener web(said_);
            web.open(address);
            web.waitForOpeners();
        }
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "the opener's own output stays out";
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(said_.text(), c.said ? std::string(c.said) + "\n" : "");
    }
}

// The frame thread never waits for the browser: open returns while the
// opener still runs, and its failure is said when it ends.
TEST_F(SystemOpener, OpeningReturnsBeforeTheOpenerEnds) {
    const fs::path go = dir_ / "go";
    // The script polls for the `go` file every 10 ms and gives up after 1000 tries, roughly ten
    // seconds, so a failing test cannot hang. Either way it exits with 1, which gives the failure
    // to report.
    opener("i=0; while [ ! -e '" + go.string() + "' ] && [ $i -lt 1000 ]; do /bin/sleep 0.01; i=$((i+1)); done; exit 1");
    rt::device::DeviceWebOpener web(said_);
    web.open("https://www.example.org/");
    EXPECT_EQ(said_.text(), "") << "still running";
    // Creating the file releases the script; its content does not matter.
    std::ofstream(go).put('\n');
    web.waitForOpeners();
    EXPECT_NE(said_.text().find("ended in failure"), std::string::npos) << said_.text();
}

// Threads of this process, and its children still running.
std::size_t threadsNow() {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator("/proc/self/task"), fs::directory_iterator()));
}

std::size_t childrenNow() {
    std::size_t children = 0;
    const std::string self = std::to_string(::getpid());
    for (const auto& entry : fs::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        // pid (name) state ppid ...: the name may hold blanks, so read after its ')'.
        std::istringstream rest(line.substr(line.rfind(')') + 1));
        std::string state, parent;
        rest >> state >> parent;
        if (parent == self && state != "Z") ++children;
    }
    return children;
}

// A learner tapping the links again and again while the opener hangs: the
// children and threads stay bounded, a second tap of the same link within a
// second opens nothing, and an opener that lives on (as xdg-open may, for as
// long as its browser) holds no later link back once it has started.
TEST_F(SystemOpener, TapsOnAHangingOpenerStayBounded) {
    using rt::device::DeviceWebOpener;
    const fs::path go = dir_ / "go";
    opener("i=0; while [ ! -e '" + go.string() + "' ] && [ $i -lt 3000 ]; do /bin/sleep 0.01; i=$((i+1)); done");
    double now = 1000;
    const std::size_t threadsBefore = threadsNow();
    {
        DeviceWebOpener web(said_, rt::device::kSystemOpener, [&] { return now; });
        const std::string links[] = {"https://social.example.org/page", "https://www.example.org/site"};
        for (int tap = 0; tap < 300; ++tap) {
            web.open(links[tap % 2]);
            now += 0.001;
        }
        EXPECT_EQ(web.openersRunning(), 2u) << "each link once: the other taps came within a second";
        EXPECT_EQ(said_.text(), "");

        for (int tap = 0; tap < 300; ++tap) {
            web.open("https://www.example.org/" + std::to_string(tap));
            now += 0.001;
        }
        EXPECT_EQ(web.openersRunning(), DeviceWebOpener::kStartingMost);
        EXPECT_EQ(childrenNow(), DeviceWebOpener::kStartingMost);
        EXPECT_LE(threadsNow(), threadsBefore + 1) << "one reaper, however many openers";
        ASSERT_EQ(said_.messages.size(), 1u) << said_.text();
        EXPECT_EQ(said_.messages[0].text,
                  "not opening \"https://www.example.org/2\": 4 web pages are still being opened");

        // Openers past their start count as handed over: links open again,
        // up to the bound on openers running at all.
        for (int round = 0; round < 10; ++round) {
            now += DeviceWebOpener::kStartingSeconds;
            for (int tap = 0; tap < 30; ++tap) {
                web.open("https://www.example.org/later/" + std::to_string(round) + "/" + std::to_string(tap));
                now += 0.001;
            }
        }
        EXPECT_EQ(web.openersRunning(), DeviceWebOpener::kRunningMost);
        EXPECT_LE(childrenNow(), DeviceWebOpener::kRunningMost);
        EXPECT_LE(threadsNow(), threadsBefore + 1);

        std::ofstream(go).put('\n');
        web.waitForOpeners();
        EXPECT_EQ(childrenNow(), 0u) << "every opener reaped";
        fs::remove(go);
        web.open("https://www.example.org/after");
        now += DeviceWebOpener::kRepeatSeconds;
        web.open("https://www.example.org/after");
        EXPECT_EQ(web.openersRunning(), 2u) << "a tap a second later opens again";
        std::ofstream(go).put('\n');
        web.waitForOpeners();
    }
    // A joined thread leaves the process's list a moment after the join.
    for (int look = 0; look < 100 && threadsNow() > threadsBefore; ++look)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(threadsNow(), threadsBefore) << "the reaper ends with the opener";
}

}  // namespace
