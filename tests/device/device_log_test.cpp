// The debug log on a desktop: its lines go to the file that COURSE_DEBUG_LOG
// names, never to the terminal.

#include "runtime/device/device_log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "runtime/headless/headless_services.h"

namespace {

namespace fs = std::filesystem;

// Runs DeviceLog over a small table of paths and checks what each one leaves in the file, on the
// terminal streams and in the diagnostics. The streams are captured before the log is made, so
// output from its constructor or destructor counts too.
std::string contents(const fs::path& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(DeviceLog, LinesGoToTheChosenFileAndNeverToTheTerminal) {
    // The process id keeps test runs side by side from sharing a file, and the removal clears any
    // leftover that would spoil the exact comparison.
    const fs::path file = fs::temp_directory_path() / ("course_debug_" + std::to_string(::getpid()) + ".log");
    fs::remove(file);
    struct Case {
        const char* what;
        std::string path;
        std::string inFile;  // what the file holds after two lines
        // Counts notes to the diagnostics: two writes to an unwritable path still give just one.
        std::size_t messages;
    };
    const Case cases[] = {
        {"no file chosen", "", "", 0},
        {"a file", file.string(), "SOUND_COMPLETE\nSOUND_COMPLETE\n", 0},
        {"a file that cannot be written", "/nonexistent/debug.log", "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rt::HeadlessDiagnostics said;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        {
            // The inner scope destroys the log before the checks, so its file is closed by the
            // time it is read.
            rt::device::DeviceLog log(said, c.path);
            log.write("SOUND_COMPLETE");
            log.write("SOUND_COMPLETE");
        }
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(said.messages.size(), c.messages) << said.text();
        if (!c.path.empty() && c.messages == 0) EXPECT_EQ(contents(c.path), c.inFile);
    }
    fs::remove(file);
}

}  // namespace
