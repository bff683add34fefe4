#pragma once
// The browser's diagnostics: each message to the page (Module.page.report),
// which logs it on the console as a warning or an error and keeps the last
// ones for the browser tests; without a page (a worker, node) to the
// console itself. Never to a stream.

#include "runtime/diagnostics.h"

namespace rt::web {

class WebDiagnostics final : public Diagnostics {
public:
    void report(Severity severity, std::string_view message) override;
};

}  // namespace rt::web
