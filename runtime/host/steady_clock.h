#pragma once
// Seconds on the system's monotonic clock, the same on every thread.

#include <chrono>

namespace rt::host {

inline double steadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace rt::host
