// The debug log on a desktop: its lines go to the file that COURSE_DEBUG_LOG
// names, never to the terminal, and nothing that file does holds the frame
// thread.

#include "runtime/device/device_log.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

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

// A line the content writes that holds a line break stays one line of the
// file, escaped as a message's names are; one without is written as it is.
TEST(DeviceLog, ALineHoldingALineBreakIsWrittenAsOneLine) {
    const fs::path file = fs::temp_directory_path() / ("course_debug_breaks_" + std::to_string(::getpid()) + ".log");
    fs::remove(file);
    rt::HeadlessDiagnostics said;
    {
        rt::device::DeviceLog log(said, file.string());
        log.write("two\nlines");
        log.write("a return\r and a back\\slash");
        log.write("SOUND_COMPLETE");
        log.flush();
    }
    EXPECT_EQ(contents(file), "two\\nlines\na return\\r and a back\\\\slash\nSOUND_COMPLETE\n");
    EXPECT_TRUE(said.messages.empty()) << said.text();
    fs::remove(file);
}

// Files that would block a writer, or fail it: the lines the frame thread
// hands over are written, or the log is dropped with one line that says why,
// and write() returns at once in every case (a write that blocked would hang
// the test, not slow it).
TEST(DeviceLog, APipeOrAFullDiskNeverHoldsTheFrameAndDropsTheLogInOneLine) {
    std::string pattern = (fs::temp_directory_path() / "course_log.XXXXXX").string();
    ASSERT_TRUE(mkdtemp(pattern.data()));
    const fs::path dir = pattern;
    const fs::path fifo = dir / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    struct Case {
        const char* what;
        std::string path;
        enum class Reader { None, Reads, Stalls } reader;
        std::size_t lines;    // written by the frame thread
        const char* said;     // part of the one message; nullptr: none
    };
    using R = Case::Reader;
    const Case cases[] = {
        {"a pipe that is read", fifo.string(), R::Reads, 1000, nullptr},
        {"a pipe that nobody reads", fifo.string(), R::None, 3, "no program reads the pipe"},
        // More than the writer can hold at once (a whole queue taken from
        // the frame thread), the pipe's buffer and a full queue together:
        // each line is at least 7 bytes, most of them 12.
        {"a pipe whose reader stops reading", fifo.string(), R::Stalls,
         rt::device::DeviceLog::kQueuedBytes / 4, "it is not read as fast as lines come"},
        {"a full disk", "/dev/full", R::None, 3, "(No space left on device); its lines are dropped"},
        {"a name with a line break", (dir / "a\nforged: line").string(), R::None, 3,
         "is refused: a file name holds no line break"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int reader = -1;
        if (c.reader != R::None) {
            // Opened before the log opens the pipe, then read blocking, to
            // the end of what the log writes.
            reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
            ::fcntl(reader, F_SETFL, 0);
        }
        // A writer of the test's own keeps the reader from seeing the end
        // before the log has opened the pipe.
        int holder = c.reader == R::Reads ? ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK) : -1;
        std::string got;
        std::thread reading;
        if (c.reader == R::Reads) {
            reading = std::thread([&] {
                char block[65536];
                ssize_t n;
                while ((n = ::read(reader, block, sizeof block)) > 0) got.append(block, static_cast<std::size_t>(n));
            });
        }
        rt::HeadlessDiagnostics said;
        {
            rt::device::DeviceLog log(said, c.path);
            for (std::size_t i = 0; i < c.lines; ++i) log.write("line " + std::to_string(i));
            log.flush();
        }
        if (holder >= 0) ::close(holder);
        if (reading.joinable()) reading.join();
        if (reader >= 0) ::close(reader);
        if (c.said) {
            ASSERT_EQ(said.messages.size(), 1u) << said.text();
            EXPECT_NE(said.text().find(c.said), std::string::npos) << said.text();
            EXPECT_EQ(said.text().find('\n'), said.text().size() - 1) << "one line: " << said.text();
        } else {
            EXPECT_EQ(said.text(), "");
            std::string expected;
            for (std::size_t i = 0; i < c.lines; ++i) expected += "line " + std::to_string(i) + "\n";
            EXPECT_EQ(got, expected) << "every line, in order";
        }
    }
    EXPECT_FALSE(fs::exists(dir / "a")) << "no file made from half of the name";
    std::error_code ignored;
    fs::remove_all(dir, ignored);
}

}  // namespace
