// The two diagnostics: the terminal's, whose every line carries the
// program's name, and the headless record, which a faulting package cannot
// grow without bound.

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "runtime/headless/headless_services.h"
#include "runtime/terminal_diagnostics.h"

namespace {

TEST(TerminalDiagnostics, EveryLineStartsWithTheProgramsName) {
    struct Case {
        const char* message;
        const char* written;
    };
    const Case cases[] = {
        {"no sound output; running silent", "course-player: no sound output; running silent\n"},
        {"DIR/manifest.json:3: one\nDIR/manifest.json:9: two", "course-player: DIR/manifest.json:3: one\ncourse-player: "
                                                               "DIR/manifest.json:9: two\n"},
        {"trailing\n", "course-player: trailing\n"},
        {"", "course-player: \n"},
    };
    rt::TerminalDiagnostics terminal("course-player");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        testing::internal::CaptureStderr();
        terminal.error(c.message);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.written);
    }
}

// Lines from several threads (the web opener reports from its own) never
// break into one another.
TEST(TerminalDiagnostics, LinesFromSeveralThreadsStayWhole) {
    rt::TerminalDiagnostics terminal("p");
    testing::internal::CaptureStderr();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i) terminal.warning("0123456789abcdefghij");
        });
    for (std::thread& t : threads) t.join();
    std::string all = testing::internal::GetCapturedStderr();
    std::string expected;
    for (int i = 0; i < 800; ++i) expected += "p: 0123456789abcdefghij\n";
    EXPECT_EQ(all, expected);
}

TEST(HeadlessDiagnostics, KeepsTheFirstMessagesAndCountsTheRest) {
    rt::HeadlessDiagnostics record;
    for (std::size_t i = 0; i < rt::HeadlessDiagnostics::kKept + 5; ++i) record.error("again");
    EXPECT_EQ(record.messages.size(), rt::HeadlessDiagnostics::kKept);
    EXPECT_EQ(record.dropped, 5u);
}

}  // namespace
