// Fuzz target: whatever loads is drawn. Manifest text goes through the
// package loader (assets looked up in the sample package, as loader_fuzz
// does); a package that loads is started on the runtime alone and drawn
// into a small surface by the real renderer (Cairo and Pango), before and
// after a few ticks and a press, so that drawing that hangs, crashes or
// leaks is found as well as loading that does. The loader's limits are what
// keep each input quick here: a package within them draws in milliseconds.
//
//   build-fuzz/tests/fuzz/render_fuzz tests/fuzz/corpus/loader

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "content/package_loader.h"
#include "runtime/action_registry.h"
#include "runtime/device/cairo_renderer.h"
#include "runtime/headless/headless_services.h"
#include "runtime/stage.h"
#include "runtime/standard_actions.h"

#ifndef FUZZ_PACKAGE_DIR
#error "FUZZ_PACKAGE_DIR names the folder asset paths are looked up in"
#endif

namespace {

constexpr int kWidth = 64, kHeight = 48;

void drawInto(rt::device::CairoRenderer& renderer, rt::Stage& stage, std::vector<std::uint32_t>& pixels) {
    rt::PixelFrame frame;
    frame.data = reinterpret_cast<std::uint8_t*>(pixels.data());
    frame.width = kWidth;
    frame.height = kHeight;
    frame.stride = kWidth * 4;
    renderer.draw(stage, frame);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    rt::Result<rt::Library> loaded = content::loadManifestText(text, FUZZ_PACKAGE_DIR, "manifest.json");
    if (!loaded) return 0;
    rt::ActionRegistry actions;
    rt::bindStandardActions(actions);
    rt::HeadlessServices services;
    rt::Stage stage(loaded.value(), actions, services.services());
    stage.start();
    // A renderer per input: its caches live for one library.
    rt::device::CairoRenderer renderer;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kWidth) * kHeight);
    drawInto(renderer, stage, pixels);
    for (int i = 0; i < 3; ++i) {
        stage.tick();
        stage.processEvents();
    }
    const double x = loaded.value().stageWidth / 2, y = loaded.value().stageHeight / 2;
    stage.pointerMove(x, y);
    stage.pointerDown(x, y);
    stage.processEvents();
    drawInto(renderer, stage, pixels);
    stage.pointerUp(x, y);
    stage.processEvents();
    stage.tick();
    drawInto(renderer, stage, pixels);
    return 0;
}
