// Fuzz target: a course-sim script read and then run, on the sample package
// played by the runtime alone (course-sim --bare). Scripts that would run
// long (many ticks, huge microphone blocks) are cut down first, so that each
// input stays quick; what they do is still every command course-sim knows.
//
//   build-hardening-fuzz/tests/fuzz/sim_fuzz tests/fuzz/corpus/script

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

#include "app/course.h"
#include "app/sim_runner.h"
#include "app/sim_script.h"
#include "runtime/headless/headless_services.h"

#ifndef FUZZ_PACKAGE_DIR
#error "FUZZ_PACKAGE_DIR names the package the scripts run on"
#endif

namespace {

constexpr std::uint64_t kMostTicks = 600;
constexpr std::uint64_t kMostSamples = 20'000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    app::sim::Script script = app::sim::parseScript(text, "fuzz.sim");
    if (!script.errors.empty()) return 0;
    for (app::sim::Command& command : script.commands) {
        using K = app::sim::CommandKind;
        if (command.kind == K::Tick || command.kind == K::RunUntil) command.count %= kMostTicks;
        if (command.kind == K::MicFeed) command.count %= kMostSamples;
        if (command.hold) *command.hold %= kMostTicks;
    }

    static const app::Options options = [] {
        app::Options bare;
        bare.subsystems = app::Subsystems::None;
        return bare;
    }();
    rt::HeadlessServices services;
    auto course = app::Course::open(FUZZ_PACKAGE_DIR, services.services(), options);
    if (!course) __builtin_trap();  // the sample package always opens
    std::ostringstream out, err;
    app::sim::Runner runner(*course.value(), services, out, err, "fuzz.sim");
    runner.run(script.commands);
    return 0;
}
