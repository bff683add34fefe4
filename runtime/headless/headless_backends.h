#pragma once
// Headless implementations of the leaf seams: the renderer, the sound
// driver, the capture device, keep-awake, the window and its clipboard, the
// microphone's permission, the text shaper, the time stretch, and sound and
// picture files made in memory (the canvas is headless_canvas.h). Deterministic, with
// no device: the test drives them (plays a buffer, captures samples, queues
// window events) and reads back what was asked of them. The contract suites
// run the same cases on these and on the device's own.

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include <functional>
#include <map>
#include <memory>

#include "runtime/capture_device.h"
#include "runtime/clipboard.h"
#include "runtime/image_decoder.h"
#include "runtime/keep_awake.h"
#include "runtime/permission_broker.h"
#include "runtime/renderer.h"
#include "runtime/sound_driver.h"
#include "runtime/sound_file.h"
#include "runtime/text_shaper.h"
#include "runtime/time_stretch.h"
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
    int deliveredRate() const override { return id_ != 0 ? nativeRate : 0; }

    // Test side: the hardware hands over `samples`, if open.
    void capture(const std::vector<float>& samples);
    bool hasMicrophone = true;
    int rate = 0;        // asked for
    int nativeRate = 0;  // its own, when it does not convert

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

class HeadlessClipboard final : public Clipboard {
public:
    std::string text() override { return held; }
    void setText(const std::string& text) override { held = text; }
    std::string held;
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
    int width_, height_;
    std::deque<WindowEvent> events_;
    std::deque<std::pair<double, WindowEvent>> timed_;  // by time of arrival
    HeadlessClipboard clipboard_;
};

// Every character (code point) half the font's size wide, whatever it is;
// the ascent four fifths of the size and the descent one fifth.
class HeadlessShaper final : public TextShaper {
public:
    FontMetrics metrics(const Font& font) override;
    double width(const Font& font, std::string_view text) override;
    std::vector<double> caretPositions(const Font& font, std::string_view text) override;
    static double characterWidth(const Font& font) { return font.size / 2; }
};

// A stretch that only resamples: a tempo of 0.5 gives every frame twice, by
// linear interpolation, so its pitch falls. Deterministic and cheap, for
// runs that count frames rather than listen.
class HeadlessTimeStretch final : public TimeStretch {
public:
    void setTempo(double tempo) override {
        if (tempo > 0) tempo_ = tempo;
    }
    double tempo() const override { return tempo_; }
    void clear() override;
    void put(const float* frames, std::size_t count) override;
    std::size_t ready() const override { return out_.size() / 2; }
    std::size_t take(float* out, std::size_t count) override;
    static TimeStretchMaker maker();

private:
    double tempo_ = 1;
    double phase_ = 0;  // where the next output frame falls, in input frames from held_'s first
    std::vector<float> held_;  // input frames not yet passed
    std::vector<float> out_;
};

// Sound files held in memory by name: each a sound's own frames, at its own
// rate and channels, read as a file would be.
class HeadlessSoundFiles {
public:
    void add(const std::string& path, int rate, int channels, std::vector<float> interleaved);
    // An opener of the files added so far.
    SoundOpener opener();

private:
    struct File {
        int rate = 44100, channels = 1;
        std::vector<float> samples;
    };
    std::map<std::string, std::shared_ptr<const File>> files_;
};

// Pictures held in memory by name.
class HeadlessImageDecoder final : public ImageDecoder {
public:
    Result<Image> decode(const std::string& path) override;
    std::map<std::string, Image> images;
    int decoded = 0;  // files asked for
};

// A permission the test sets and answers: requests are counted and wait
// until answer() gives them the test's word.
class HeadlessPermission final : public PermissionBroker {
public:
    MicPermission status() const override { return status_; }
    void request(std::function<void(MicPermission)> answer) override { waiting_.push_back(std::move(answer)); }
    void answer(MicPermission permission);
    std::size_t requests() const { return waiting_.size() + answered_; }
    void setStatus(MicPermission permission) { status_ = permission; }

private:
    MicPermission status_ = MicPermission::Unknown;
    std::vector<std::function<void(MicPermission)>> waiting_;
    std::size_t answered_ = 0;
};

}  // namespace rt
