#pragma once
// Messages for the user about faults a run survives: a jump to a label the
// content lacks, a sound output or microphone that is missing or went away,
// a web page that could not be opened. Every runtime message goes through
// here rather than straight to a stream, so a backend decides where they are
// seen (the terminal, a test's record) and the system never knows.
//
// The debug log (debug_log.h) is not this: it holds the content's own lines.

#include <string_view>

namespace rt {

enum class Severity { Warning, Error };

class Diagnostics {
public:
    virtual ~Diagnostics() = default;
    // One message: what and where, in one line, without the program's name
    // (an implementation that needs it adds it). Safe to call from any
    // thread: a device waits for some things on threads of its own.
    virtual void report(Severity severity, std::string_view message) = 0;

    void warning(std::string_view message) { report(Severity::Warning, message); }
    void error(std::string_view message) { report(Severity::Error, message); }
};

}  // namespace rt
