#pragma once
// Runs a checked course-sim script against one Course on the headless
// services, writing one JSON object per printing command. The contract is
// docs/course-sim.md.

#include <cstdint>
#include <functional>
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

    // Where `tap`, `move`, `type` and `key` go when set: the web page sends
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
    Outcome execute(const Command& command, int& exitCode);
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
};

}  // namespace app::sim
