#pragma once
// The debug log on a desktop. Its lines ("SOUND_COMPLETE") are for whoever
// debugs the content, not for the learner's terminal: they go to the file
// that COURSE_DEBUG_LOG names, appended one a line, and nowhere when it is
// unset. A file that cannot be opened is said once, and the lines dropped.

#include <cstdio>
#include <string>

#include "runtime/debug_log.h"
#include "runtime/diagnostics.h"

namespace rt::device {

inline constexpr const char* kDebugLogVariable = "COURSE_DEBUG_LOG";

class DeviceLog final : public DebugLog {
public:
    // The file from the environment, read now.
    explicit DeviceLog(Diagnostics& diagnostics);
    DeviceLog(Diagnostics& diagnostics, std::string path);
    ~DeviceLog() override;
    DeviceLog(const DeviceLog&) = delete;
    DeviceLog& operator=(const DeviceLog&) = delete;

    void write(const std::string& line) override;

private:
    Diagnostics& diagnostics_;
    std::string path_;
    std::FILE* file_ = nullptr;
    bool failed_ = false;
};

}  // namespace rt::device
