// Fuzz target: manifest text through the package loader. Asset paths are
// looked up in the sample package, so that mutations of its manifest reach
// the picture and sound checks. A manifest that loads must be playable: it
// is started on the runtime alone and run for a few ticks.
//
//   build-hardening-fuzz/tests/fuzz/loader_fuzz tests/fuzz/corpus/loader

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "content/package_loader.h"
#include "runtime/frame.h"
#include "runtime/action_registry.h"
#include "runtime/headless/headless_services.h"
#include "runtime/stage.h"
#include "runtime/standard_actions.h"

#ifndef FUZZ_PACKAGE_DIR
#error "FUZZ_PACKAGE_DIR names the folder asset paths are looked up in"
#endif

namespace {

constexpr const char* kFileName = "manifest.json";

// Every fault line names the manifest first, so that a user can find it.
void checkMessage(const std::string& message) {
    if (message.empty()) {
        std::fprintf(stderr, "loader_fuzz: a failed load gave no message\n");
        std::abort();
    }
    std::size_t start = 0;
    while (start < message.size()) {
        std::size_t end = message.find('\n', start);
        if (end == std::string::npos) end = message.size();
        if (message.compare(start, std::string(kFileName).size(), kFileName) != 0) {
            std::fprintf(stderr, "loader_fuzz: a fault line does not name the file: %s\n",
                         message.substr(start, end - start).c_str());
            std::abort();
        }
        start = end + 1;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    rt::Result<rt::Library> loaded = content::loadManifestText(text, FUZZ_PACKAGE_DIR, kFileName);
    if (!loaded) {
        checkMessage(loaded.error().message);
        return 0;
    }
    rt::ActionRegistry actions;
    rt::bindStandardActions(actions);
    rt::HeadlessServices services;
    rt::Stage stage(loaded.value(), actions, services.services());
    stage.start();
    for (int i = 0; i < 4; ++i) rt::runFrame(stage);
    stage.pointerMove(10, 10);
    stage.pointerDown(10, 10);
    stage.pointerUp(10, 10);
    stage.processEvents();
    stage.tick();
    return 0;
}
