#pragma once
// Headless implementations of the device seams: the renderer, the sound
// driver, the capture device, keep-awake and the window. Deterministic, with
// no device: the test drives them (plays a buffer, captures samples, queues
// window events) and reads back what was asked of them. The contract suites
// run the same cases on these and on the device's own.

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "runtime/capture_device.h"
#include "runtime/keep_awake.h"
#include "runtime/renderer.h"
#include "runtime/sound_driver.h"
#include "runtime/window.h"

namespace rt {

// Paints the stage's background over the whole frame and nothing else.
// Text is laid out on one line, every character kCharacterWidth wide.
class HeadlessRenderer final : public Renderer {
public:
    static constexpr double kCharacterWidth = 10;
    void draw(Stage& stage, const PixelFrame& frame) override;
    std::size_t caretAt(const TextField& field, double localX, double localY) override;
    int frames = 0;  // frames drawn
};

class HeadlessSoundDriver final : public SoundDriver {
public:
    Result<void> open(int rate, Fill fill) override;
    void close() override;
    bool isOpen() const override { return id_ != 0; }
    std::uint32_t id() const override { return id_; }

    // Test side: the device asks for `frames` frames now, if open.
    std::vector<float> play(std::size_t frames);
    bool present = true;
    int rate = 0;

private:
    Fill fill_;
    std::uint32_t id_ = 0, lastId_ = 0;
};

class HeadlessCapture final : public CaptureDevice {
public:
    bool present() const override { return hasMicrophone; }
    bool open(int samplesPerSecond, Sink sink) override;
    void close() override;
    std::uint32_t id() const override { return id_; }

    // Test side: the hardware hands over `samples`, if open.
    void capture(const std::vector<float>& samples);
    bool hasMicrophone = true;
    int rate = 0;

private:
    std::mutex lock_;
    Sink sink_;
    std::uint32_t id_ = 0, lastId_ = 0;
};

class HeadlessKeepAwake final : public KeepAwake {
public:
    void set(bool on) override { on_ = on; }
    bool isOn() const override { return on_; }

private:
    bool on_ = false;
};

// A window of a given size whose events the test queues. Presented frames
// are drawn into its own pixels, which the test can read. It keeps a clock
// of its own, in seconds, that only wait() moves: a wait ends at its time or
// when the next event given a time of arrival comes (pushAt), so a main loop
// run on it, with `now` as its clock, sleeps and wakes as on a device.
class HeadlessWindow final : public Window {
public:
    HeadlessWindow(int width = 1280, int height = 720) : width_(width), height_(height) {}
    void setFullScreen(bool on) override { fullScreen = on; }
    void setCursor(Cursor c) override { cursor = c; }
    void present(Renderer& renderer, Stage& stage) override;
    void size(int& width, int& height) const override;
    void pixelSize(int& width, int& height) const override { size(width, height); }
    void setTextInput(bool on, int, int, int, int) override { textInput = on; }
    bool poll(WindowEvent& event) override;
    void wait(double seconds) override;
    Clipboard& clipboard() override { return clipboard_; }

    // Test side.
    void push(WindowEvent event) { events_.push_back(std::move(event)); }
    // An event arriving at `time` on the window's clock.
    void pushAt(double time, WindowEvent event);
    double now = 0;
    int waits = 0;  // times the window was asked to wait
    void resize(int width, int height);
    bool fullScreen = false;
    Cursor cursor = Cursor::Arrow;
    bool textInput = false;
    double waited = 0;  // seconds asked to wait, in all
    int presented = 0;
    std::vector<std::uint32_t> pixels;  // the last frame shown, row by row

private:
    struct MemoryClipboard final : Clipboard {
        std::string held;
        std::string text() override { return held; }
        void setText(const std::string& text) override { held = text; }
    };
    int width_, height_;
    std::deque<WindowEvent> events_;
    std::deque<std::pair<double, WindowEvent>> timed_;  // by time of arrival
    MemoryClipboard clipboard_;
};

}  // namespace rt
