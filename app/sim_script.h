#pragma once
// A course-sim script: one command per line, read and checked as a whole
// before anything runs. The commands and their arguments are documented in
// docs/course-sim.md.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/microphone.h"
#include "runtime/result.h"
#include "runtime/platform_event.h"

namespace app::sim {

enum class CommandKind {
    Tick,
    RunUntil,
    Click,
    Over,
    Out,
    Tap,
    Move,
    Press,
    Release,
    Key,
    Deactivate,
    Activate,
    Type,
    Drag,
    MicPermission,
    MicFeed,
    AudioPull,
    Print,
    Status,
    Sounds,
    Log,
    Expect,
};

// The most samples one `mic feed` delivers: the value k / 16777216 reaches 1
// at the last of them.
inline constexpr std::uint64_t kMaxFeedSamples = 16'777'216;
inline constexpr std::uint64_t kDefaultRunUntilTicks = 100'000;
// How deep a VALUE may nest lists and objects. What `print` and `status`
// show nests 3 levels at most; comparing and printing a value recurse once
// a level, so a deeper one could only overflow the stack.
inline constexpr int kMaxValueDepth = 64;

struct Command {
    CommandKind kind = CommandKind::Tick;
    int line = 0;              // 1-based line of the script
    std::string path;          // PATH, or "status" for expect / run-until on the status
    std::string field;         // expect / run-until
    nlohmann::ordered_json value;  // expect / run-until: the JSON literal
    std::uint64_t count = 1;   // tick N, run-until MAX, mic feed N
    double x = 0, y = 0;       // tap / move / press / release; drag's value in x
    std::optional<std::uint64_t> hold;  // tap X Y hold N: the ticks between press and release
    std::string text;          // type: the decoded string
    rt::Key key = rt::Key::Other;
    std::string keyName;       // key: as written
    rt::MicPermission permission = rt::MicPermission::Unknown;
};

struct Script {
    std::vector<Command> commands;
    // One message per malformed line, each naming the script and the line.
    std::vector<std::string> errors;
};

// The most a script may hold: a line, and the whole. A VALUE or TEXT is
// one line, and no real script comes near either; what goes past them (a
// device without end such as /dev/zero, a stream without a line break) is
// refused instead of filling memory.
inline constexpr std::size_t kMaxLineBytes = 1 << 20;
inline constexpr std::size_t kMaxScriptBytes = 64 << 20;

// Reads a whole script from `fd` (a file, a pipe, a terminal: anything read
// as a stream) within the limits above. A folder is refused. The error is
// one line, naming the script as `name` does.
rt::Result<std::string> readScript(int fd, std::string_view name);

// `name` is how messages name the script ("<stdin>" for standard input).
// A line longer than kMaxLineBytes is a malformed line.
Script parseScript(std::string_view text, std::string_view name);

// The one rule for the numbers of a script. A count (N, MAX) is a whole
// number in decimal digits: no sign, no fraction, no 0x. A coordinate or a
// slider's VALUE is a decimal number as JSON writes it (-12, 0.5, 1e3), and
// also with a leading +, leading zeros, or a point with digits on one side
// only (+5, 007, .5, 5.); never hexadecimal, inf or nan.
std::optional<std::uint64_t> wholeNumber(std::string_view word);
std::optional<double> decimalNumber(std::string_view word);

// The fields that `print` and `status` show, for checking scripts.
bool isPrintField(std::string_view field);
bool isStatusField(std::string_view field);

}  // namespace app::sim
