#pragma once
// Web pages shown in the system's browser by the system's opener command
// (xdg-open), started with the address as its one argument: no shell ever
// sees an address, and only addresses that rt::webAddressFault passes are
// opened at all.
//
// The opener is waited for on a thread of its own, so a browser slow to
// start never holds a tick. When the opener is missing, or ends in failure,
// one message says so with the address. Its own output (and the browser's)
// is kept out of the terminal.

#include <memory>
#include <string>

#include "runtime/diagnostics.h"
#include "runtime/web_opener.h"

namespace rt::device {

inline constexpr const char* kSystemOpener = "xdg-open";

class DeviceWebOpener final : public WebOpener {
public:
    // `command` is looked up on the PATH, as a shell would.
    explicit DeviceWebOpener(Diagnostics& diagnostics, std::string command = kSystemOpener);
    // Waits for no opener: one still running reports to nobody.
    ~DeviceWebOpener() override;
    DeviceWebOpener(const DeviceWebOpener&) = delete;
    DeviceWebOpener& operator=(const DeviceWebOpener&) = delete;

    void open(const std::string& url) override;

    // Blocks until every opener started so far has ended and been reported.
    void waitForOpeners();

private:
    struct Waits;
    std::shared_ptr<Waits> waits_;
    std::string command_;
};

}  // namespace rt::device
