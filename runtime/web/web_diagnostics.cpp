#include "runtime/web/web_diagnostics.h"

#include <emscripten.h>

#include <string>

namespace rt::web {

namespace {

EM_JS(void, jsReport, (int error, const char* message), {
    const line = UTF8ToString(message);
    if (Module.page && Module.page.report) Module.page.report(error ? "error" : "warning", line);
    else if (error) console.error(line);
    else console.warn(line);
});

}  // namespace

void WebDiagnostics::report(Severity severity, std::string_view message) {
    // The same words as the terminal's, with the course's name before them.
    std::string line = "course: ";
    line.append(message);
    jsReport(severity == Severity::Error ? 1 : 0, line.c_str());
}

}  // namespace rt::web
