#include "runtime/terminal_diagnostics.h"

#include <cstdio>

namespace rt {

void TerminalDiagnostics::report(Severity, std::string_view message) {
    std::string lines;
    do {
        std::size_t end = message.find('\n');
        lines += program_;
        lines += ": ";
        lines += message.substr(0, end);
        lines += '\n';
        message = end == std::string_view::npos ? std::string_view() : message.substr(end + 1);
    } while (!message.empty());
    // One write under the lock: lines from two threads never interleave.
    std::lock_guard<std::mutex> hold(lock_);
    std::fwrite(lines.data(), 1, lines.size(), stderr);
    std::fflush(stderr);
}

}  // namespace rt
