#pragma once
// The debug log on a desktop: one line each on standard output.

#include <cstdio>

#include "runtime/debug_log.h"

namespace rt::device {

class DeviceLog final : public DebugLog {
public:
    void write(const std::string& line) override {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
};

}  // namespace rt::device
