// course-player run as a process: on a virtual display with SDL's
// file-writing audio driver, without any display, and on a broken package.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#ifdef COURSE_PLAYER

namespace {

namespace fs = std::filesystem;

struct Ran {
    int code = -1;
    std::string output;  // standard output and error together
    std::string out, err;  // apart, from runApart
};

// `stderrTo`: where standard error goes ("&1": with standard output).
Ran run(const std::string& command, const std::string& stderrTo = "&1") {
    Ran r;
    FILE* pipe = ::popen((command + " 2>" + stderrTo).c_str(), "r");
    if (!pipe) return r;
    std::array<char, 4096> chunk;
    while (std::size_t n = std::fread(chunk.data(), 1, chunk.size(), pipe)) r.output.append(chunk.data(), n);
    int status = ::pclose(pipe);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

Ran runApart(const std::string& command) {
    fs::path errors = fs::temp_directory_path() / ("player_err_" + std::to_string(::getpid()));
    // In the sanitizer build, LeakSanitizer's summary of the suppressions it
    // used would stand among the player's lines.
    Ran r = run("LSAN_OPTIONS=\"${LSAN_OPTIONS:-}:print_suppressions=0\" " + command, errors.string());
    r.out = r.output;
    std::ifstream in(errors);
    r.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    fs::remove(errors);
    return r;
}

// Every line a message: each starts with the program's name.
void expectPlayerLines(const std::string& text) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        std::string line = text.substr(start, end - start);
        EXPECT_EQ(line.rfind("course-player: ", 0), 0u) << line;
        start = end == std::string::npos ? text.size() : end + 1;
    }
}

bool haveXvfb() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

const std::string kPlayer = COURSE_PLAYER;
const std::string kSimcheck = std::string(COURSE_FIXTURE_PACKAGES) + "/simcheck";

TEST(Player, RunsOnAVirtualDisplayAndItsSoundIsHeard) {
    if (!haveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    fs::path audio = fs::temp_directory_path() / ("player_audio_" + std::to_string(::getpid()) + ".raw");
    Ran r = run("env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" + audio.string() +
                " xvfb-run -a " + kPlayer + " --bare --content " + kSimcheck + " --windowed --quit-after-ticks 60");
    EXPECT_EQ(r.code, 0) << r.output;
    // The package's speaker clip plays a tone from its second frame: what
    // the audio driver wrote (stereo floats) is not silent.
    std::ifstream in(audio, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fs::remove(audio);
    ASSERT_GT(bytes.size(), 4 * 44100u / 2) << "at least a quarter second of sound was written";
    float loudest = 0;
    for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4) {
        float v;
        std::memcpy(&v, bytes.data() + i, 4);
        loudest = std::max(loudest, std::abs(v));
    }
    EXPECT_GT(loudest, 0.1f);
}

// No X or Wayland display, and no driver asked for: SDL would draw into
// nothing (its offscreen driver) and the course run unseen. Asked for a
// driver that has no display, the same.
TEST(Player, WithoutADisplayItSaysSoInOneLineAndPointsToCourseSim) {
    // :4097, a display nobody runs (xvfb-run -a starts from :99).
    for (const char* asked : {"-u DISPLAY -u SDL_VIDEODRIVER", "-u DISPLAY SDL_VIDEODRIVER=x11",
                              "-u SDL_VIDEODRIVER DISPLAY=:4097"}) {
        SCOPED_TRACE(asked);
        Ran r = runApart(std::string("timeout 20 env -u WAYLAND_DISPLAY ") + asked + " " + kPlayer +
                         " --bare --content " + kSimcheck);
        EXPECT_EQ(r.code, 1) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        expectPlayerLines(r.err);
        EXPECT_NE(r.err.find("no display"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("course-sim (docs/course-sim.md)"), std::string::npos) << "from the build tree: " << r.err;
        EXPECT_NE(r.err.find("--screenshot"), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

// The package and the settings are checked before any device is opened:
// their message is all there is, on one line each, whatever the devices.
TEST(Player, AFaultyPackageOrSettingIsTheOnlyMessage) {
    struct Case {
        const char* run;
        int code;
        const char* said;
    };
    const Case cases[] = {
        {"--content /nonexistent", 3, "course-player: /nonexistent: no such package folder\n"},
        {"COURSE_SOCIAL_URL='https://social.test/a b'", 3,
         "course-player: setting COURSE_SOCIAL_URL: \"https://social.test/a b\" is not a web address to open: it has "
         "a space in it\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.run);
        std::string run = c.run;
        std::string env = run.rfind("--", 0) == 0 ? "" : run;
        std::string options = env.empty() ? run : "";
        Ran r = runApart("timeout 20 env -u DISPLAY SDL_AUDIODRIVER=alsa " + env + " " + kPlayer + " " + options);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.err, c.said);
        EXPECT_EQ(r.out, "");
    }
}

// The debug log's lines and every message stay off standard output: a run of
// the course through its intro prints nothing there.
TEST(Player, PrintsNothingOnStandardOutput) {
    Ran r = runApart("timeout 60 env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + kPlayer +
                     " --windowed --quit-after-ticks 30");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "");
    expectPlayerLines(r.err);
}

TEST(Player, ABrokenPackageIsReportedWithExitCodeThree) {
    fs::path dir = fs::temp_directory_path() / ("player_broken_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "manifest.json") << "{ \"format\": 1, \"root\": ";
    for (const char* mode : {"--screenshot /dev/null --after-ticks 1", "--windowed"}) {
        SCOPED_TRACE(mode);
        Ran r = run("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + kPlayer + " --bare --content " + dir.string() +
                    " " + mode);
        EXPECT_EQ(r.code, 3) << r.output;
        EXPECT_NE(r.output.find("manifest.json"), std::string::npos) << r.output;
    }
    fs::remove_all(dir);
}

TEST(Player, ScreenshotOptionsAreChecked) {
    fs::path shot = fs::temp_directory_path() / ("player_shot_" + std::to_string(::getpid()) + ".png");
    Ran ok = run(kPlayer + " --bare --content " + kSimcheck + " --screenshot " + shot.string() +
                 " --after-ticks 12 --size 640x480");
    EXPECT_EQ(ok.code, 0) << ok.output;
    EXPECT_TRUE(fs::exists(shot));
    fs::remove(shot);
    for (const char* bad : {"--screenshot x.png", "--after-ticks 3", "--screenshot x.png --after-ticks many",
                            "--size 10x10", "--screenshot x.png --after-ticks 1 --size big", "--frobnicate"}) {
        SCOPED_TRACE(bad);
        Ran r = run(kPlayer + " --bare --content " + kSimcheck + " " + bad);
        EXPECT_EQ(r.code, 2) << r.output;
    }
}

}  // namespace

#endif
