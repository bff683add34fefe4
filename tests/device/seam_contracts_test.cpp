// One contract per device seam, run on every implementation: the headless
// one and the device's. A new platform's implementation joins a list below
// and gets the same cases; the suites shared with the browser are in
// tests/contracts/ (its list is tests/web/contracts/).

#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "runtime/device/cairo_renderer.h"
#include "runtime/device/sdl_capture.h"
#include "runtime/device/device_window.h"
#include "runtime/device/sdl_sound_driver.h"
#include "runtime/headless/headless_backends.h"
#include "runtime/text_field.h"
#include "tests/contracts/capture_contract.h"
#include "tests/contracts/clipboard_contract.h"
#include "tests/contracts/sound_driver_contract.h"
#include "tests/runtime/fixture.h"

namespace {

using namespace std::chrono_literals;

using contracts::eventually;

// --- drawing a frame ------------------------------------------------------

template <class R>
struct RendererContract : ::testing::Test {
    // One scene serves both renderers: a 40 by 20 stage with an opaque background and a single
    // text field at its origin. SetUp finishes building the library before `run.start()`, and each
    // test then changes only the field's text.
    fixture::Scene run;
    R renderer;
    void SetUp() override {
        run.lib.library.stageWidth = 40;
        run.lib.library.stageHeight = 20;
        run.lib.library.background = rt::Rgba{10, 200, 30, 255};
        run.lib.clip("main", 1);
        run.lib.text("entry", true, 300, 30);
        // One line of text lets the caret test keep y at 10 and reach every character by moving x
        // alone.
        std::get<rt::TextDef>(run.lib.library.symbols["entry"].body).multiline = false;
        run.lib.place("main", "field", "entry", 1, 1, 0, 0);
        run.start();
    }
    rt::TextField& field() { return *run.object("field")->asTextField(); }
};

using Renderers = ::testing::Types<rt::HeadlessRenderer, rt::device::CairoRenderer>;
TYPED_TEST_SUITE(RendererContract, Renderers);

TYPED_TEST(RendererContract, FillsItsFrameAndNotOneByteBeyond) {
    // With no text in the field, no glyph can cover the background that every pixel is compared
    // with.
    this->field().setText("");
    // A row is 8 * 4 + 12 = 44 bytes, of which 32 are pixels, so the buffer is 44 * 4 + 16 = 192
    // bytes long. A renderer that took rows to be tightly packed would write into the slack and be
    // caught.
    constexpr int kWidth = 8, kHeight = 4, kStride = kWidth * 4 + 12;  // rows with slack after them
    constexpr std::uint8_t kGuard = 0xA5;
    std::vector<std::uint8_t> bytes(kStride * kHeight + 16, kGuard);
    // The 40 by 20 stage and the 8 by 4 frame have the same 2:1 shape, so the stage can fill the
    // frame without bars at its edges.
    this->renderer.draw(*this->run.stage, rt::PixelFrame{bytes.data(), kWidth, kHeight, kStride, false});
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            std::uint32_t word;
            // Copying the four bytes into a word avoids alignment and aliasing trouble. The
            // expected value reads as alpha FF, red 0A (10), green C8 (200) and blue 1E (30),
            // matching the background set in SetUp.
            std::memcpy(&word, &bytes[y * kStride + 4 * x], 4);
            SCOPED_TRACE(::testing::Message() << "pixel " << x << "," << y);
            EXPECT_EQ(word, 0xFF0AC81Eu) << "the background, opaque";
        }
        // ASSERT rather than EXPECT ends the test at the first damaged byte, so an overrun doesn't
        // print one failure for each byte.
        for (int b = kWidth * 4; b < kStride; ++b) ASSERT_EQ(bytes[y * kStride + b], kGuard) << "row " << y;
    }
    // Bytes 176 to 191 lie after the last row and must still hold the guard value.
    for (std::size_t b = kStride * kHeight; b < bytes.size(); ++b) ASSERT_EQ(bytes[b], kGuard);
}

TYPED_TEST(RendererContract, AnEmptyFrameDrawsNothing) {
    std::uint8_t guard = 0x5A;
    // Two kinds of empty frame: no size with a valid pointer, and a size with a null pointer. The
    // guard byte shows a write in the first; the second passes by returning.
    this->renderer.draw(*this->run.stage, rt::PixelFrame{&guard, 0, 0, 0, false});
    this->renderer.draw(*this->run.stage, rt::PixelFrame{nullptr, 10, 10, 40, false});
    EXPECT_EQ(guard, 0x5A);
}

TYPED_TEST(RendererContract, TheCaretLandsOnACharactersBoundaryFromEndToEnd) {
    // The text is 8 bytes long and its characters start at 0, 1, 3, 6 and 7. Those offsets and the
    // end, 8, are the only valid caret positions; 2, 4 and 5 fall inside a character.
    const std::string text = "a\xC3\xA9\xE2\x82\xAC z";  // a, e acute, euro sign, space, z
    this->field().setText(text);
    EXPECT_EQ(this->renderer.caretAt(this->field(), -50, 10), 0u);
    EXPECT_EQ(this->renderer.caretAt(this->field(), 5000, 10), text.size());
    std::size_t last = 0;
    // The sweep starts left of the field and ends beyond its width of 300. Steps of 1.5 may give
    // the same offset several times, so the order check allows equal values.
    for (double x = -10; x < 400; x += 1.5) {
        std::size_t at = this->renderer.caretAt(this->field(), x, 10);
        SCOPED_TRACE(::testing::Message() << "x " << x);
        ASSERT_LE(at, text.size());
        EXPECT_EQ(rt::characterStart(text, at), at) << "not inside a character";
        EXPECT_GE(at, last) << "further right is never earlier in the text";
        last = at;
    }
    // NaN compares false with every number, so clamping by comparisons alone may let it through;
    // the contract fixes the answer at 0.
    EXPECT_EQ(this->renderer.caretAt(this->field(), std::nan(""), 10), 0u) << "a point nowhere";
}

// --- the sound output driver and capture ----------------------------------

struct HeadlessSound {
    rt::HeadlessSoundDriver driver;
    void letItPlay() { driver.play(256); }
};
// SDL's dummy drivers stand in for the hardware: they play and capture at
// the real pace, on their own threads, with no sound card.
struct SdlAudio {
    // The base class is constructed before the members of the structs derived from it, so the
    // driver name is set before their SDL objects exist.
    SdlAudio() { setenv("SDL_AUDIODRIVER", "dummy", 1); }
};

struct SdlSound : SdlAudio {
    rt::device::SdlSoundDriver driver;
    void letItPlay() {}  // SDL's dummy output asks on its own thread, at its pace
};

using SoundDriverImpls = ::testing::Types<HeadlessSound, SdlSound>;
// The cases come from the shared header; the prefix `Desktop` keeps these test names apart from
// other instantiations.
INSTANTIATE_TYPED_TEST_SUITE_P(Desktop, SoundDriverContract, SoundDriverImpls);

struct HeadlessMic {
    rt::HeadlessCapture device;
    HeadlessMic() { device.nativeRate = 48000; }
    void speak() { device.capture(std::vector<float>(64, 0.25f)); }
    // As the hardware would, in blocks of 480 at its own rate.
    double listen(std::chrono::milliseconds duration) {
        // At 48000 a second, 100 ms gives 4800 samples, which is ten blocks of 480. A duration
        // that isn't a multiple of 10 ms is rounded up to a whole block, while the returned time
        // is not.
        const auto samples = static_cast<std::size_t>(device.nativeRate * duration.count() / 1000);
        for (std::size_t at = 0; at < samples; at += 480) device.capture(std::vector<float>(480, 0.25f));
        return static_cast<double>(duration.count()) / 1000;
    }
};
struct SdlMic : SdlAudio {
    // Declaration order matters: `owned` must be initialised before the reference below is bound
    // to what it points at.
    std::unique_ptr<rt::CaptureDevice> owned = rt::device::makeSdlCapture();
    rt::CaptureDevice& device = *owned;
    void speak() {}  // SDL's dummy capture delivers silence on its own thread
    // A sleep may last longer than asked, so the time measured is returned instead of the time
    // requested.
    double listen(std::chrono::milliseconds duration) {
        auto start = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(duration);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
};

using CaptureImpls = ::testing::Types<HeadlessMic, SdlMic>;
INSTANTIATE_TYPED_TEST_SUITE_P(Desktop, CaptureContract, CaptureImpls);

// --- keep-awake ---------------------------------------------------------------

template <class K>
struct KeepAwakeContract : ::testing::Test {
    K keepAwake;
};

using KeepAwakes = ::testing::Types<rt::HeadlessKeepAwake, rt::device::SdlKeepAwake>;
TYPED_TEST_SUITE(KeepAwakeContract, KeepAwakes);

TYPED_TEST(KeepAwakeContract, HoldsWhatWasLastAskedFor) {
    if constexpr (std::is_same_v<TypeParam, rt::device::SdlKeepAwake>) {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
    rt::KeepAwake& k = this->keepAwake;
    EXPECT_FALSE(k.isOn());
    // The repeated `true` shows that requests aren't counted: after two of them a single `false`
    // must switch it off.
    for (bool on : {true, true, false, true, false}) {
        k.set(on);
        EXPECT_EQ(k.isOn(), on);
    }
}

// --- the window and its events ----------------------------------------------

struct HeadlessWin {
    std::unique_ptr<rt::HeadlessWindow> owned = std::make_unique<rt::HeadlessWindow>(320, 180);
    rt::Window* window = owned.get();
    void sendResize() { owned->resize(200, 100); }
};
struct SdlWin {
    std::unique_ptr<rt::device::DeviceWindow> owned;
    rt::Window* window = nullptr;
    SdlWin() {
        auto opened = rt::device::DeviceWindow::open("contract", 320, 180, rt::device::WindowMode::Windowed);
        // A window that fails to open leaves both pointers null. A constructor can't use a fatal
        // assertion, so the fixture's SetUp checks for it.
        if (opened) owned = std::move(opened).value();
        window = owned.get();
    }
    // The size is changed through SDL and not through the window object, so the change has to come
    // back as an event.
    void sendResize() { SDL_SetWindowSize(SDL_GetWindowFromID(owned->id()), 200, 100); }
};

template <class T>
struct WindowContract : ::testing::Test {
    T impl;
    fixture::Scene run;
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so `window()` isn't called on
        // a null pointer.
        ASSERT_NE(impl.window, nullptr) << "the window opens";
        run.lib.clip("main", 1);
        run.start();
    }
    rt::Window& window() { return *impl.window; }
    void drain() {
        rt::WindowEvent e;
        while (window().poll(e)) {
        }
    }
};

using Windows = ::testing::Types<HeadlessWin, SdlWin>;
TYPED_TEST_SUITE(WindowContract, Windows);

TYPED_TEST(WindowContract, HasASizeAndDrawsAFrameThroughTheRenderer) {
    int w = 0, h = 0, pw = 0, ph = 0;
    this->window().size(w, h);
    this->window().pixelSize(pw, ph);
    EXPECT_GT(w, 0);
    EXPECT_GT(h, 0);
    EXPECT_GE(pw, w) << "pixels are never fewer than window coordinates";
    rt::HeadlessRenderer renderer;
    this->window().present(renderer, *this->run.stage);
    EXPECT_EQ(renderer.frames, 1);
}

TYPED_TEST(WindowContract, PollNeverBlocksAndAResizeIsReported) {
    this->drain();
    rt::WindowEvent e;
    EXPECT_FALSE(this->window().poll(e)) << "nothing waits once drained";
    this->impl.sendResize();
    // The event may need several polls to arrive. The lambda returns as soon as it sees the
    // resize, which leaves that event in `e` for the size checks below.
    bool resized = eventually([&] {
        while (this->window().poll(e))
            if (e.type == rt::WindowEvent::Type::Resized) return true;
        return false;
    });
    ASSERT_TRUE(resized);
    EXPECT_EQ(e.width, 200);
    EXPECT_EQ(e.height, 100);
    this->window().wait(0.001);  // returns: no event needed to wake it
}

TYPED_TEST(WindowContract, TheClipboardGivesBackWhatWasPutOnIt) {
    rt::Clipboard& clipboard = this->window().clipboard();
    clipboard.setText("caf\xC3\xA9 au lait");
    EXPECT_EQ(clipboard.text(), "caf\xC3\xA9 au lait");
    // These last calls have no result to compare; the contract is that every window accepts them.
    this->window().setTextInput(true, 0, 0, 10, 10);
    this->window().setTextInput(false, 0, 0, 10, 10);
    this->window().setCursor(rt::Cursor::Hand);
    this->window().setFullScreen(false);
}

// The clipboards on their own (the browser's joins in tests/web/contracts/).
struct HeadlessClip {
    rt::HeadlessClipboard held;
    rt::Clipboard& clipboard() { return held; }
};
struct SdlClip {
    SdlWin win;
    rt::Clipboard& clipboard() { return win.owned->clipboard(); }
};
using ClipboardImpls = ::testing::Types<HeadlessClip, SdlClip>;
INSTANTIATE_TYPED_TEST_SUITE_P(Desktop, ClipboardContract, ClipboardImpls);

}  // namespace
