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
};

Ran run(const std::string& command) {
    Ran r;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return r;
    std::array<char, 4096> chunk;
    while (std::size_t n = std::fread(chunk.data(), 1, chunk.size(), pipe)) r.output.append(chunk.data(), n);
    int status = ::pclose(pipe);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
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

TEST(Player, WithoutADisplayItSaysSoAndPointsToCourseSim) {
    Ran r = run("env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 " + kPlayer + " --bare --content " + kSimcheck);
    EXPECT_EQ(r.code, 1) << r.output;
    EXPECT_NE(r.output.find("display"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("course-sim"), std::string::npos) << r.output;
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
