// The microphone with a stand-in for the capture hardware: what the
// hardware's thread delivers reaches the application as blocks on the main
// loop, with the gain applied; faults leave takes empty or short, never lost.

#include "runtime/host/device_microphone.h"

#include "runtime/device/sdl_capture.h"
#include "runtime/headless/headless_backends.h"
#include "runtime/headless/headless_services.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include <thread>

namespace {

using rt::MicPermission;
using rt::host::DeviceMicrophone;

struct FakeCapture final : rt::CaptureDevice {
    bool plugged = true;
    bool opens = true;
    int openedAt = 0;  // rate asked for
    int opens_ = 0;
    Sink sink;
    bool open(int rate, Sink s) override {
        if (!plugged || !opens) return false;
        openedAt = rate;
        ++opens_;
        sink = std::move(s);
        return true;
    }
    void close() override { sink = nullptr; }
    bool present() const override { return plugged; }
    std::uint32_t id() const override { return sink ? 7 : 0; }
    // The hardware's own thread delivering a buffer.
    void deliver(std::vector<float> samples) {
        if (!sink) return;
        std::thread([&] { sink(samples.data(), samples.size()); }).join();
    }
};

struct AskingBroker final : rt::PermissionBroker {
    MicPermission now = MicPermission::Unknown;
    std::function<void(MicPermission)> pending;
    MicPermission status() const override { return now; }
    void request(std::function<void(MicPermission)> answer) override { pending = std::move(answer); }
    // As a browser's: the grant was the stream, gone once let go.
    void release() override { now = MicPermission::Unknown; }
};

std::vector<float> drain(rt::EventQueue& events) {
    std::vector<float> all;
    while (!events.empty()) {
        auto e = events.pop();
        if (e.type == rt::PlatformEvent::Type::MicBlock) all.insert(all.end(), e.samples.begin(), e.samples.end());
    }
    return all;
}

struct Mic : ::testing::Test {
    rt::EventQueue events;
    rt::HeadlessDiagnostics said;
    FakeCapture* capture = new FakeCapture;
    DeviceMicrophone mic{events, said, std::unique_ptr<FakeCapture>(capture), std::make_unique<rt::GrantedPermission>()};
};

TEST_F(Mic, BlocksArriveOnTheMainLoopWithTheGainApplied) {
    mic.setSilenceLevel(0);
    mic.setGain(50);
    mic.setRate(44);
    mic.start();
    EXPECT_EQ(capture->openedAt, 44100);
    capture->deliver({0.1f, -0.2f});
    capture->deliver({0.3f});
    EXPECT_TRUE(events.empty()) << "nothing reaches the queue from the capture thread";
    mic.pump();
    EXPECT_EQ(drain(events), (std::vector<float>{0.1f, -0.2f, 0.3f}));

    mic.setGain(100);  // twice unity
    capture->deliver({0.25f});
    mic.setGain(0);
    capture->deliver({0.25f});
    mic.pump();
    EXPECT_EQ(drain(events), (std::vector<float>{0.5f, 0.0f}));
}

TEST_F(Mic, StopDeliversNothingMoreNotEvenWhatWasOnItsWay) {
    mic.start();
    capture->deliver({0.5f});
    mic.stop();
    mic.pump();
    EXPECT_TRUE(drain(events).empty());
    EXPECT_FALSE(mic.capturing());
    // A new take starts empty.
    mic.start();
    capture->deliver({0.25f});
    mic.pump();
    EXPECT_EQ(drain(events), (std::vector<float>{0.25f}));
}

TEST_F(Mic, UnpluggedMidTakeKeepsWhatArrivedAndGoesOn) {
    mic.start();
    capture->deliver({0.1f, 0.2f});
    capture->plugged = false;
    mic.deviceRemoved(7);
    capture->deliver({0.9f});  // gone: nothing more comes
    mic.pump();
    EXPECT_EQ(drain(events), (std::vector<float>{0.1f, 0.2f}));
    EXPECT_TRUE(mic.capturing());
    EXPECT_FALSE(mic.available());
    // Plugged in again during the take: capture carries on.
    capture->plugged = true;
    mic.deviceAdded();
    capture->deliver({0.3f});
    mic.pump();
    EXPECT_EQ(drain(events), (std::vector<float>{0.3f}));
}

TEST_F(Mic, WithoutAMicrophoneTakesAreEmpty) {
    capture->plugged = false;
    EXPECT_FALSE(mic.available());
    mic.start();
    mic.pump();
    EXPECT_TRUE(events.empty());
    mic.stop();
}

// No microphone, one there that will not open, or no audio driver at all
// (SDL's own capture): said once a run, in our words, not the driver's.
TEST(MicMissing, SaidOnceInTheApplicationsWords) {
    struct Case {
        const char* what;
        bool plugged, opens;
    };
    for (const Case& c : {Case{"none there", false, true}, Case{"refuses to open", true, false}}) {
        SCOPED_TRACE(c.what);
        rt::EventQueue events;
        rt::HeadlessDiagnostics said;
        auto* capture = new FakeCapture;
        capture->plugged = c.plugged;
        capture->opens = c.opens;
        DeviceMicrophone mic(events, said, std::unique_ptr<FakeCapture>(capture),
                             std::make_unique<rt::GrantedPermission>());
        for (int take = 0; take < 2; ++take) {
            mic.start();
            mic.pump();
            mic.stop();
        }
        ASSERT_EQ(said.messages.size(), 1u) << said.text();
        EXPECT_EQ(said.messages[0].text, "no microphone could be opened; the recorder's takes stay empty");
    }
    ASSERT_EQ(setenv("SDL_AUDIODRIVER", "no-such-driver", 1), 0);
    {
        rt::EventQueue events;
        rt::HeadlessDiagnostics said;
        DeviceMicrophone mic(events, said, rt::device::makeSdlCapture(),
                             std::make_unique<rt::GrantedPermission>());
        mic.start();
        mic.stop();
        EXPECT_EQ(said.text(), "no microphone could be opened; the recorder's takes stay empty\n");
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

TEST_F(Mic, ASilenceLevelHoldsBackQuietBlocks) {
    mic.setSilenceLevel(10);
    mic.start();
    capture->deliver({0.05f, -0.09f});  // peak 9 on the 0..100 scale
    capture->deliver({0.05f, -0.11f});
    mic.pump();
    EXPECT_EQ(drain(events), (std::vector<float>{0.05f, -0.11f}));
}

TEST_F(Mic, ARateChangeReopensAtTheNewRate) {
    mic.start();
    mic.setRate(22);
    EXPECT_EQ(capture->openedAt, 22050);
    EXPECT_EQ(DeviceMicrophone::samplesPerSecond(11), 11025);
    EXPECT_EQ(DeviceMicrophone::samplesPerSecond(8), 8000);
}

TEST(MicPermission, ADesktopGrantsAndAPhoneAnswersLater) {
    {
        rt::EventQueue events;
        rt::HeadlessDiagnostics said;
        DeviceMicrophone mic(events, said, std::make_unique<FakeCapture>(), std::make_unique<rt::GrantedPermission>());
        EXPECT_EQ(mic.permission(), MicPermission::Granted);
        mic.requestPermission();
        mic.pump();
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.pop().permission, MicPermission::Granted);
    }
    // A system that asks the user: capture asked for before the answer
    // starts once the answer is yes, and never on a no.
    for (MicPermission answer : {MicPermission::Granted, MicPermission::Denied}) {
        SCOPED_TRACE(answer == MicPermission::Granted ? "granted" : "denied");
        rt::EventQueue events;
        auto* capture = new FakeCapture;
        auto* broker = new AskingBroker;
        rt::HeadlessDiagnostics said;
        DeviceMicrophone mic(events, said, std::unique_ptr<FakeCapture>(capture), std::unique_ptr<AskingBroker>(broker));
        mic.requestPermission();
        mic.start();
        EXPECT_EQ(capture->opens_, 0);
        broker->now = answer;
        std::thread([&] { broker->pending(answer); }).join();
        mic.pump();
        ASSERT_FALSE(events.empty());
        auto e = events.pop();
        EXPECT_EQ(e.type, rt::PlatformEvent::Type::MicPermission);
        EXPECT_EQ(e.permission, answer);
        EXPECT_EQ(capture->opens_, answer == MicPermission::Granted ? 1 : 0);
    }
}

// The recorder closing lets the microphone go: capture stops, the device is
// closed, and a broker whose grant holds the device gives it up, so the next
// opening asks again.
TEST(MicPermission, ReleasingStopsCaptureAndTheNextUseAsksAgain) {
    rt::EventQueue events;
    auto* capture = new FakeCapture;
    auto* broker = new AskingBroker;
    rt::HeadlessDiagnostics said;
    DeviceMicrophone mic(events, said, std::unique_ptr<FakeCapture>(capture), std::unique_ptr<AskingBroker>(broker));
    broker->now = MicPermission::Granted;
    mic.start();
    ASSERT_NE(capture->id(), 0u);
    mic.release();
    EXPECT_FALSE(mic.capturing());
    EXPECT_EQ(capture->id(), 0u) << "closed";
    EXPECT_EQ(mic.permission(), MicPermission::Unknown);
    mic.start();
    EXPECT_EQ(capture->opens_, 1) << "nothing opens before the new answer";
    mic.requestPermission();
    broker->now = MicPermission::Granted;
    broker->pending(MicPermission::Granted);
    mic.pump();
    EXPECT_EQ(capture->opens_, 2);
}

}  // namespace

namespace {

// A capture device that runs at its own rate (a browser's, at its audio
// context's 48 kHz) is resampled to the rate the content asked for.
TEST(MicRate, ADeviceAtItsOwnRateIsResampledToTheRateAsked) {
    rt::EventQueue events;
    rt::HeadlessDiagnostics said;
    auto owned = std::make_unique<rt::HeadlessCapture>();
    rt::HeadlessCapture* capture = owned.get();
    capture->nativeRate = 48000;
    DeviceMicrophone mic(events, said, std::move(owned), std::make_unique<rt::GrantedPermission>());
    mic.setSilenceLevel(0);
    mic.setGain(50);
    mic.setRate(44);
    mic.start();
    ASSERT_EQ(capture->deliveredRate(), 48000);
    // A ramp of one second at 48 kHz, in blocks of 480: sample k is k / 48000.
    for (int block = 0; block < 100; ++block) {
        std::vector<float> samples(480);
        for (int i = 0; i < 480; ++i) samples[i] = static_cast<float>(block * 480 + i) / 48000;
        capture->capture(samples);
    }
    mic.pump();
    std::vector<float> got;
    while (!events.empty()) {
        rt::PlatformEvent e = events.pop();
        if (e.type == rt::PlatformEvent::Type::MicBlock) got.insert(got.end(), e.samples.begin(), e.samples.end());
    }
    EXPECT_NEAR(static_cast<double>(got.size()), 44100, 2) << "a second of samples at the rate asked";
    for (std::size_t k = 0; k < got.size(); k += 997) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(got[k], static_cast<double>(k) / 44100, 1e-5) << "the same ramp, in its own time";
    }
    capture->nativeRate = 0;  // converts itself: passed on as it comes
    mic.stop();
    mic.start();
    capture->capture({0.25f, 0.5f});
    mic.pump();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.pop().samples, (std::vector<float>{0.25f, 0.5f}));
}

}  // namespace
