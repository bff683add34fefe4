/*
 * Steps a stage through one frame against a host, asking again before each phase whether the run
 * is over. The overload taking a tick count wraps it in a host with do-nothing defaults, so both
 * share one path.
 */
#include "runtime/frame.h"

#include <algorithm>

#include "runtime/stage.h"

namespace rt {

namespace {

class FixedTicks final : public FrameHost {
public:
    explicit FixedTicks(std::uint64_t ticks) : ticks_(ticks) {}
    std::uint64_t ticksDue() override { return ticks_; }

private:
    std::uint64_t ticks_;
};

}  // namespace

std::uint64_t quietTicks(Stage& stage, bool busy) {
    if (busy) return 1;
    return std::min(stage.ticksUntilChange().value_or(kMaxQuietTicks), kMaxQuietTicks);
}

FrameReport runFrame(Stage& stage, FrameHost& host) {
    FrameReport report;
    auto over = [&]() { return stage.exited() || host.ended(); };
    // The due count is read once, but waiting and ending are asked before every tick, the first
    // included, so ticksRun may fall short.
    for (std::uint64_t due = host.ticksDue(); report.ticksRun < due && !over() && !host.waiting(); ++report.ticksRun)
        stage.tick();
    if (!over()) {
        host.collectInput();
        stage.processEvents();
    }
    if (!over()) {
        host.pumpDevices();
        stage.processEvents();
    }
    report.changed = stage.takeDirty();
    return report;
}

FrameReport runFrame(Stage& stage, std::uint64_t ticks) {
    FixedTicks host(ticks);
    return runFrame(stage, host);
}

}  // namespace rt
