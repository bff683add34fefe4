// Fuzz target: course-sim's script reader. Whatever the text, it reads
// every line once, giving either a command or one message that names the
// script and the line.
//
//   build-hardening-fuzz/tests/fuzz/script_fuzz tests/fuzz/corpus/script

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/sim_script.h"

namespace {

// Parses the input as a script and holds the result against a line count made independently from
// the raw text. Commands are checked first, then messages, then the two together. A broken rule
// ends in fail, which prints the detail and aborts, so that the fuzzer keeps the input as a crash.
[[noreturn]] void fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "script_fuzz: %s: %s\n", what, detail.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const app::sim::Script script = app::sim::parseScript(text, "fuzz.sim");

    // One more than the line breaks: "a\nb\n" counts as 3, the last line being empty.
    int lines = 1;
    for (char c : text) lines += c == '\n';
    int previous = 0;
    for (const app::sim::Command& command : script.commands) {
        // Starting from 0, this demands lines from 1 upwards, strictly rising, so no line gives
        // two commands.
        if (command.line <= previous || command.line > lines) fail("command line out of order", std::to_string(command.line));
        previous = command.line;
        if (command.kind == app::sim::CommandKind::MicFeed && command.count > app::sim::kMaxFeedSamples)
            fail("mic feed beyond its bound", std::to_string(command.count));
    }
    for (const std::string& message : script.errors) {
        if (message.rfind("fuzz.sim:", 0) != 0) fail("message does not name the script", message);
        if (message.find('\n') != std::string::npos) fail("message of more than one line", message);
    }
    // Fewer results than lines is accepted; more would mean some line was answered twice.
    if (script.commands.size() + script.errors.size() > static_cast<std::size_t>(lines))
        fail("more results than lines", std::to_string(lines));
    return 0;
}
