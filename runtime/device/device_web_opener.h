#pragma once
// Web pages shown in the system's browser by the system's opener command
// (xdg-open), started with the address as its one argument: no shell ever
// sees an address, and only addresses that rt::webAddressFault passes are
// opened at all.
//
// The frame thread never waits for an opener: one reaper thread, started
// with the first, waits for them all (on a pidfd each) and says in one line
// when an opener is missing or ends in failure, with the address. Their own
// output (and the browser's) is kept out of the terminal.
//
// Taps are bounded, as a learner tapping a link again and again (or a
// browser slow to come up) would otherwise start openers without end:
// - a second tap of the same address within kRepeatSeconds opens nothing;
// - at most kStartingMost openers are starting at once (younger than
//   kStartingSeconds and still running); a tap beyond that opens nothing
//   and is said once, until a page opens again;
// - an opener older than that counts as having handed the page over: xdg-open
//   may live as long as the browser it started, and a link is not held back
//   for as long. At most kRunningMost openers run at all.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "runtime/diagnostics.h"
#include "runtime/web_opener.h"

namespace rt::device {

inline constexpr const char* kSystemOpener = "xdg-open";

class DeviceWebOpener final : public WebOpener {
public:
    static constexpr std::size_t kStartingMost = 4;
    static constexpr std::size_t kRunningMost = 16;
    static constexpr double kRepeatSeconds = 1;
    static constexpr double kStartingSeconds = 10;

    // `command` is looked up on the PATH, as a shell would. `clock` gives
    // seconds on a monotonic clock (the tests' own to step the bounds).
    explicit DeviceWebOpener(Diagnostics& diagnostics, std::string command = kSystemOpener,
                             std::function<double()> clock = {});
    // Waits for no opener: one still running reports to nobody.
    ~DeviceWebOpener() override;
    DeviceWebOpener(const DeviceWebOpener&) = delete;
    DeviceWebOpener& operator=(const DeviceWebOpener&) = delete;

    void open(const std::string& url) override;

    // Blocks until every opener started so far has ended and been reported.
    void waitForOpeners();
    // Openers started and not yet ended.
    std::size_t openersRunning() const;

private:
    struct Openers;
    std::unique_ptr<Openers> openers_;
};

}  // namespace rt::device
