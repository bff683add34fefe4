// The leaf contracts (tests/contracts/) on the browser's own leaves,
// compiled to WebAssembly and run in Chromium by tests/web/contracts.test.mjs.
//
// Adding a row: include the suite's header, write an implementation type as
// the header describes it (the browser's leaf, and whatever it needs of the
// page: index.html's `page` is the page's Module.page for the leaves, with
// its audio context), and instantiate the suite with the Browser prefix:
//
//   struct WebThing { rt::web::WebThing thing; ... };
//   INSTANTIATE_TYPED_TEST_SUITE_P(Browser, ThingContract, WebThing);
//
// The test file fails on every test that fails here, by its full name, and
// lists the suites it expects to have run (kSuites there): add the new one.
// A test that waits must wait through contracts::pause (bounded_wait.h),
// which gives the page's event loop its turn.

#include <emscripten.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <optional>
#include <string>

#include "runtime/png/png_image_decoder.h"
#include "runtime/soundtouch/soundtouch_stretch.h"
#include "runtime/web/browser_keys.h"
#include "runtime/web/vorbis_sound_source.h"
#include "runtime/web/web_canvas.h"
#include "runtime/web/web_shaper.h"
#include "runtime/web/web_sound_driver.h"
#include "tests/content/damaged_assets.h"
#include "tests/contracts/canvas_contract.h"
#include "tests/contracts/image_decoder_contract.h"
#include "tests/contracts/key_contract.h"
#include "tests/contracts/shaper_contract.h"
#include "tests/contracts/sound_driver_contract.h"
#include "tests/contracts/sound_file_contract.h"
#include "tests/contracts/time_stretch_contract.h"

namespace {

// --- the sound driver: blocks scheduled on the audio context ----------------

struct WebSound {
    rt::web::WebSoundDriver driver;
    // The page pumps the driver on its frames; here the test does.
    void letItPlay() { driver.pump(); }
};
INSTANTIATE_TYPED_TEST_SUITE_P(Browser, SoundDriverContract, WebSound);

// --- the time stretch: SoundTouch in the wasm ---------------------------------

struct WebStretch {
    rt::TimeStretchMaker make = rt::soundtouch::makeSoundTouchStretch;
};
INSTANTIATE_TYPED_TEST_SUITE_P(Browser, TimeStretchContract, WebStretch);

// --- the sound file opener: libvorbisfile -------------------------------------

struct VorbisFiles {
    static constexpr float kWithin = 0.005f;  // lossy
    std::string path = "/contracts/ramp.ogg";  // embedded from tests/contracts/data
    rt::SoundOpener opener() { return rt::web::vorbisSoundOpener(); }
};
INSTANTIATE_TYPED_TEST_SUITE_P(Browser, SoundFileContract, VorbisFiles);

// --- keys: a KeyboardEvent's key and code on a US layout ----------------------

struct BrowserKeys {
    struct Event {
        std::string key, code;
    };
    static std::optional<Event> eventOf(rt::Key key) {
        using rt::Key;
        const int k = static_cast<int>(key);
        if (key >= Key::A && key <= Key::Z) {
            const char letter = static_cast<char>('a' + (k - static_cast<int>(Key::A)));
            return Event{std::string(1, letter), std::string("Key") + static_cast<char>(letter - 'a' + 'A')};
        }
        if (key >= Key::Digit0 && key <= Key::Digit9) {
            const char digit = static_cast<char>('0' + (k - static_cast<int>(Key::Digit0)));
            return Event{std::string(1, digit), std::string("Digit") + digit};
        }
        if (key >= Key::F1 && key <= Key::F12) {
            std::string name = "F" + std::to_string(1 + k - static_cast<int>(Key::F1));
            return Event{name, name};
        }
        switch (key) {
        case Key::Return: return Event{"Enter", "Enter"};
        case Key::KeypadEnter: return Event{"Enter", "NumpadEnter"};
        case Key::Space: return Event{" ", "Space"};
        case Key::Tab: return Event{"Tab", "Tab"};
        case Key::Escape: return Event{"Escape", "Escape"};
        case Key::Backspace: return Event{"Backspace", "Backspace"};
        case Key::Delete: return Event{"Delete", "Delete"};
        case Key::Insert: return Event{"Insert", "Insert"};
        case Key::Left: return Event{"ArrowLeft", "ArrowLeft"};
        case Key::Right: return Event{"ArrowRight", "ArrowRight"};
        case Key::Up: return Event{"ArrowUp", "ArrowUp"};
        case Key::Down: return Event{"ArrowDown", "ArrowDown"};
        case Key::Home: return Event{"Home", "Home"};
        case Key::End: return Event{"End", "End"};
        case Key::PageUp: return Event{"PageUp", "PageUp"};
        case Key::PageDown: return Event{"PageDown", "PageDown"};
        default: return std::nullopt;  // the back key is the back navigation, not a key
        }
    }
    std::optional<rt::Key> pressed(rt::Key key) {
        std::optional<Event> event = eventOf(key);
        if (!event) return std::nullopt;
        return rt::web::keyFromBrowser(event->key, event->code);
    }
};
INSTANTIATE_TYPED_TEST_SUITE_P(Browser, KeyContract, BrowserKeys);

// --- the canvas: Canvas 2D on a canvas of its own, read back ----------------

EM_JS(void, jsContractCanvas, (int size), {
    const canvas = document.createElement("canvas");
    canvas.width = canvas.height = size;
    Module.page.canvas = canvas;
});
EM_JS(int, jsContractPixel, (int x, int y), {
    const p = Module.page.canvas.getContext("2d").getImageData(x, y, 1, 1).data;
    return (p[0] << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
});

struct WebCanvasImpl {
    rt::web::WebCanvas canvas;
    WebCanvasImpl() {
        jsContractCanvas(contracts::kCanvasSize);
        canvas.setSize(contracts::kCanvasSize, contracts::kCanvasSize);
    }
    rt::Rgba at(int x, int y) {
        auto p = static_cast<std::uint32_t>(jsContractPixel(x, y));
        return rt::Rgba{static_cast<std::uint8_t>(p >> 24), static_cast<std::uint8_t>(p >> 16),
                        static_cast<std::uint8_t>(p >> 8), static_cast<std::uint8_t>(p)};
    }
};
INSTANTIATE_TYPED_TEST_SUITE_P(Browser, CanvasContract, WebCanvasImpl);

// --- the text shaper: the canvas's measureText --------------------------------

struct WebShaperImpl {
    rt::web::WebShaper shaper;
};
INSTANTIATE_TYPED_TEST_SUITE_P(Browser, ShaperContract, WebShaperImpl);

// --- the image decoder: libpng compiled into the wasm -------------------------

struct PngPictures {
    rt::png::PngImageDecoder decoder;
    std::string path = "/tmp/four.png";
    PngPictures() {
        // The contract's picture with straight alpha, rows unfiltered.
        const std::string rows = std::string("\0\xFF\0\0\xFF\0\xFF\0\x80", 9) +
                                 std::string("\0\0\0\0\0\0\0\xFF\xFF", 9);
        using namespace content_test;
        std::ofstream(path, std::ios::binary)
            << kPngSignature + ihdr(2, 2) + pngChunk("IDAT", zlibStored(rows)) + kPngEnd;
    }
};
INSTANTIATE_TYPED_TEST_SUITE_P(Browser, ImageDecoderContract, PngPictures);

// --- the report to the page ---------------------------------------------------

EM_JS(void, jsTestEnded, (const char* name, int passed, const char* failure), {
    window.contracts.results.push({ name: UTF8ToString(name), passed: !!passed, failure: UTF8ToString(failure) });
});
EM_JS(void, jsAllEnded, (int code), { window.contracts.done = { code }; });

// Each test's outcome to window.contracts, for the test file to read: its
// full name, whether it passed, and its failures' messages.
class PageReport final : public ::testing::EmptyTestEventListener {
    void OnTestPartResult(const ::testing::TestPartResult& part) override {
        if (!part.failed()) return;
        failures_ += std::string(part.file_name() ? part.file_name() : "?") + ":" + std::to_string(part.line_number()) +
                     ": " + part.summary() + "\n";
    }
    void OnTestEnd(const ::testing::TestInfo& test) override {
        std::string name = std::string(test.test_suite_name()) + "." + test.name();
        if (test.type_param()) name += " [" + std::string(test.type_param()) + "]";
        bool passed = !test.result()->Failed();
        jsTestEnded(name.c_str(), passed ? 1 : 0, failures_.c_str());
        failures_.clear();
    }
    std::string failures_;
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new PageReport);
    int code = RUN_ALL_TESTS();
    jsAllEnded(code);
    return code;
}
