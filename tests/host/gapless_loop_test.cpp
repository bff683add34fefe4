// The background sound loops without a gap on the sound driver's output,
// however late the main loop wakes: the course runs on its own main loop
// with a window whose waits overrun by 5 to 50 ms, while the sound device
// takes a buffer every 1024 frames of the same clock. What it was given
// must never fall silent while the loop plays: at rest, paused, narrating.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/device/sndfile_source.h"
#include "runtime/headless/headless_services.h"
#include "runtime/host/device_services.h"
#include "runtime/host/host_loop.h"
#include "runtime/soundtouch/soundtouch_stretch.h"
#include "runtime/headless/headless_backends.h"
#include "runtime/window.h"
#include "lessons/names.h"
#include "shell/names.h"
#include "tests/support/course_run.h"

namespace {

constexpr std::size_t kDeviceBuffer = 1024;

// A window with no events whose every wait ends late, on a clock of its own;
// the sound device plays on by that clock meanwhile, and what it took is kept.
class LateWindow final : public rt::Window {
public:
    explicit LateWindow(rt::HeadlessSoundDriver& device) : device_(device) {}
    void setFullScreen(bool) override {}
    void setCursor(rt::Cursor) override {}
    void present(rt::Renderer&, rt::Stage&) override {}
    void size(int& width, int& height) const override { width = 1280, height = 720; }
    void pixelSize(int& width, int& height) const override { size(width, height); }
    void setTextInput(bool, int, int, int, int) override {}
    bool poll(rt::WindowEvent&) override { return false; }
    void wait(double seconds) override {
        // 5 to 50 ms late, in an order that repeats only after many wakes.
        late_ = (late_ * 7 + 13) % 46;
        playUntil(now + std::max(0.0, seconds) + (5.0 + static_cast<double>(late_)) / 1000);
    }
    rt::Clipboard& clipboard() override { return clipboard_; }

    // The device takes a buffer whenever the one before it has begun to play.
    void playUntil(double time) {
        while (static_cast<double>(taken_) / 44100 <= time) {
            std::vector<float> buffer = device_.play(kDeviceBuffer);
            heard.insert(heard.end(), buffer.begin(), buffer.end());
            taken_ += kDeviceBuffer;
        }
        now = time;
    }

    double now = 0;
    std::vector<float> heard;  // interleaved stereo, as the device took it

private:
    struct NoClipboard final : rt::Clipboard {
        std::string text() override { return {}; }
        void setText(const std::string&) override {}
    };
    rt::HeadlessSoundDriver& device_;
    NoClipboard clipboard_;
    std::uint64_t taken_ = 0;
    int late_ = 0;
};

// The longest run of frames of exact silence, from the first sound on.
std::size_t longestSilence(const std::vector<float>& stereo, std::size_t& at) {
    std::size_t longest = 0, run = 0;
    bool begun = false;
    for (std::size_t frame = 0; frame * 2 + 1 < stereo.size(); ++frame) {
        bool silent = stereo[2 * frame] == 0.0f && stereo[2 * frame + 1] == 0.0f;
        if (!silent) begun = true;
        run = silent && begun ? run + 1 : 0;
        if (run > longest) {
            longest = run;
            at = frame + 1 - run;
        }
    }
    return longest;
}

// Every sound but the background's read as it is and heard as silence, so
// that a gap in the background is not covered by the narration.
class Muted final : public rt::SoundSource {
public:
    explicit Muted(std::unique_ptr<rt::SoundSource> source) : source_(std::move(source)) {}
    int sampleRate() const override { return source_->sampleRate(); }
    int channels() const override { return source_->channels(); }
    bool seek(std::int64_t frame) override { return source_->seek(frame); }
    std::int64_t read(float* out, std::int64_t frames) override {
        std::int64_t n = source_->read(out, frames);
        std::fill(out, out + n * channels(), 0.0f);
        return n;
    }

private:
    std::unique_ptr<rt::SoundSource> source_;
};

rt::Result<std::unique_ptr<rt::SoundSource>> backgroundOnly(const std::string& path) {
    auto opened = rt::device::openSoundFile(path);
    if (!opened || path.find("home_pad") != std::string::npos) return opened;
    return std::unique_ptr<rt::SoundSource>(std::make_unique<Muted>(std::move(opened).value()));
}

enum class Activity { Rest, Paused, Narrating };

class GaplessLoop : public test_support::StageRun {
protected:
    rt::Stage& stage() override { return course_->stage(); }

    void run(Activity activity) {
        auto sound = std::make_unique<rt::HeadlessSoundDriver>();
        rt::HeadlessSoundDriver& driver = *sound;
        rt::host::DeviceBackends backends;
        backends.diagnostics = std::make_unique<rt::HeadlessDiagnostics>();
        backends.keepAwake = std::make_unique<rt::HeadlessKeepAwake>();
        backends.sound = std::move(sound);
        backends.soundFiles = backgroundOnly;
        backends.stretch = rt::soundtouch::makeSoundTouchStretch;
        backends.capture = std::make_unique<rt::HeadlessCapture>();
        backends.permission = std::make_unique<rt::GrantedPermission>();
        backends.web = std::make_unique<rt::HeadlessWebOpener>();
        backends.log = std::make_unique<rt::HeadlessLog>();
        device_ = std::make_unique<rt::host::DeviceServices>(std::move(backends));
        ASSERT_TRUE(device_->audio.open());
        auto opened = app::Course::open(test_support::packageDir(), device_->services());
        ASSERT_TRUE(opened.ok()) << opened.error().message;
        course_ = std::move(opened).value();
        tick(test_support::kHomeFrame - 1);
        switch (activity) {
        case Activity::Rest: break;
        case Activity::Paused: click(shell::kPauseButton); break;
        case Activity::Narrating:
            click(shell::kClock);  // the shortest delay: the narration goes on from line to line
            for (int i = 0; i < 8 && labelOf(lessons::kDelaySettingPath) != "t1"; ++i)
                click(shell::kNextDelayButton);
            click(shell::kPlayButton);
            break;
        }
        LateWindow window(driver);
        rt::HeadlessRenderer renderer;
        rt::host::LoopOptions options;
        // Past two of the loop's turns (16 s each) from here.
        options.quitAfterTicks = stage().tickCount() + 36 * 60;
        options.clock = [&] { return window.now; };
        rt::host::runMainLoop(stage(), *device_, window, renderer, options);
        ASSERT_GT(window.heard.size(), 2u * 44100 * 30) << "at least 30 s were played";
        std::size_t at = 0;
        std::size_t silence = longestSilence(window.heard, at);
        EXPECT_LT(silence, 32u) << "a gap of " << silence << " frames at " << static_cast<double>(at) / 44100 << " s";
    }

    std::unique_ptr<rt::host::DeviceServices> device_;  // outlives the course
    std::unique_ptr<app::Course> course_;
};

TEST_F(GaplessLoop, AtRest) { run(Activity::Rest); }
TEST_F(GaplessLoop, Paused) { run(Activity::Paused); }
TEST_F(GaplessLoop, Narrating) { run(Activity::Narrating); }

}  // namespace
