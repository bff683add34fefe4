/*
 * Appends debug lines to a file that is opened at the first write, so a run that logs nothing
 * creates no file. The path is fixed at construction, and one failed open turns later writes into
 * no-ops.
 */
#include "runtime/device/device_log.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace rt::device {

namespace {
std::string fromEnvironment() {
    const char* path = std::getenv(kDebugLogVariable);
    return path ? path : "";
}
}  // namespace

DeviceLog::DeviceLog(Diagnostics& diagnostics) : DeviceLog(diagnostics, fromEnvironment()) {}

DeviceLog::DeviceLog(Diagnostics& diagnostics, std::string path) : diagnostics_(diagnostics), path_(std::move(path)) {}

DeviceLog::~DeviceLog() {
    if (file_) std::fclose(file_);
}

void DeviceLog::write(const std::string& line) {
    if (path_.empty() || failed_) return;
    if (!file_) {
        file_ = std::fopen(path_.c_str(), "a");
        if (!file_) {
            failed_ = true;
            diagnostics_.warning(std::string("the debug log ") + kDebugLogVariable + "=" + path_ +
                                 " cannot be written (" + std::strerror(errno) + "); its lines are dropped");
            return;
        }
    }
    std::fwrite(line.data(), 1, line.size(), file_);
    std::fputc('\n', file_);
    // Flushed line by line, so the lines written so far survive a crash of the process.
    std::fflush(file_);
}

}  // namespace rt::device
