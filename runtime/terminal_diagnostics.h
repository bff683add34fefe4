#pragma once
// Diagnostics on standard error, one line each, each starting with the
// program's name ("course-player: no sound output (...); running silent").
// A message that holds line breaks is written as one line per part, each
// with the name, so no line of the terminal is without it.

#include <mutex>
#include <string>

#include "runtime/diagnostics.h"

namespace rt {

class TerminalDiagnostics final : public Diagnostics {
public:
    explicit TerminalDiagnostics(std::string program) : program_(std::move(program)) {}
    void report(Severity severity, std::string_view message) override;

private:
    std::string program_;
    std::mutex lock_;
};

}  // namespace rt
