#pragma once
// Runs a checked course-sim script against one Course on the headless
// services, writing one JSON object per printing command. The contract is
// docs/course-sim.md.

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/course.h"
#include "app/sim_script.h"
#include "runtime/headless/headless_services.h"

namespace app::sim {

// course-sim's exit codes.
enum ExitCode : int {
    kExitOk = 0,
    kExitExpectFailed = 1,
    kExitMalformedScript = 2,
    kExitLoadFailed = 3,
};

using Json = nlohmann::ordered_json;

// Whole numbers as JSON integers (1, not 1.0), others as they are.
Json number(double value);

// Equal as JSON values, numbers compared by value (1 == 1.0) within one part
// in a billion, arrays and objects element by element.
bool sameValue(const Json& expected, const Json& actual);

class Runner {
public:
    Runner(Course& course, rt::HeadlessServices& services, std::ostream& out, std::ostream& err,
           std::string scriptName);

    // Runs the commands in order and gives the exit code: kExitOk at the end
    // of the script or when the application exits, kExitExpectFailed at the
    // first failed expect (the run stops there). kPaused when the input hook
    // left an event to come later: resume() goes on once it is queued.
    // `commands` must outlive the run.
    int run(const std::vector<Command>& commands);
    int resume();
    static constexpr int kPaused = -1;

    // Called after every tick the script runs (course-sim's screenshot).
    std::function<void(rt::Stage&)> afterTick;

    // Where `tap`, `move`, `press`, `release`, `type` and `key` go when set
    // (a `tap X Y hold N` as a press and a release): the web page sends
    // them as the browser's own events, which its listeners queue. Queued:
    // the events are on the queue now; Later: they come after the script
    // yields (a back navigation), and the run pauses; Default: the runner
    // queues them itself, as without the hook.
    enum class Delivery { Queued, Later, Default };
    std::function<Delivery(const Command&)> input;

    // What `print PATH` and `status` show.
    Json describe(const std::string& path);
    Json status();

private:
    enum class Outcome { Continue, Stop };
    // One handler per command kind, found from one table (handlerFor).
    using Handler = Outcome (Runner::*)(const Command&);
    static const Handler& handlerFor(CommandKind kind);
    Outcome execute(const Command& command);
    Outcome tick(const Command& command);
    Outcome runUntil(const Command& command);
    Outcome clickPath(const Command& command);
    Outcome overPath(const Command& command);
    Outcome outOfPath(const Command& command);
    Outcome tap(const Command& command);
    Outcome pointerAt(const Command& command);
    Outcome key(const Command& command);
    Outcome lifecycle(const Command& command);
    Outcome type(const Command& command);
    Outcome drag(const Command& command);
    Outcome micPermission(const Command& command);
    Outcome micFeed(const Command& command);
    Outcome audioPull(const Command& command);
    Outcome print(const Command& command);
    Outcome printStatus(const Command& command);
    Outcome sounds(const Command& command);
    Outcome log(const Command& command);
    Outcome expect(const Command& command);

    // An input command through the `input` hook: what became of it, or
    // nothing when the runner delivers it itself.
    std::optional<Outcome> hooked(const Command& command);
    void queuePointer(rt::PlatformEvent::Type type, const Command& command);
    rt::DisplayObject* target(const Command& command);
    bool finishedByExit();
    // Ticks once; false when the application has exited.
    bool tickOnce();
    void deliver(rt::PlatformEvent event);
    Json observed(const Command& command);
    void emit(const Json& object);
    bool exited() const;

    Course& course_;
    rt::HeadlessServices& services_;
    std::ostream& out_;
    std::ostream& err_;
    std::string scriptName_;
    const std::vector<Command>* commands_ = nullptr;
    std::size_t next_ = 0;
    bool paused_ = false;
    int exitCode_ = kExitOk;  // set by a failed expect
};

}  // namespace app::sim
