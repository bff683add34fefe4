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

// `name` is how messages name the script ("<stdin>" for standard input).
Script parseScript(std::string_view text, std::string_view name);

// The fields that `print` and `status` show, for checking scripts.
bool isPrintField(std::string_view field);
bool isStatusField(std::string_view field);

}  // namespace app::sim
