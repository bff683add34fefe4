#pragma once
// Headless implementations of every service: deterministic, no devices, the
// clock stepped by the caller. Tests and course-sim run on these; they also
// record what the system asked of them so that scenarios can check it.

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "runtime/services.h"

namespace rt {

class HeadlessPlatform final : public Platform {
public:
    void setDisplayState(DisplayState state) override { displayState = state; }
    void setStageAlign(StageAlign a) override { align = a; alignSet = true; }
    void setStageScaleMode(StageScaleMode m) override { scaleMode = m; scaleSet = true; }
    void setKeepAwake(bool on) override { keepAwake = on; }
    void setCursor(Cursor c) override { cursor = c; ++cursorChanges; }
    void exit(int code) override { exited = true; exitCode = code; }

    DisplayState displayState = DisplayState::Normal;
    StageAlign align = StageAlign::TopLeft;
    StageScaleMode scaleMode = StageScaleMode::ExactFit;
    bool alignSet = false, scaleSet = false;
    bool keepAwake = false;
    Cursor cursor = Cursor::Arrow;
    int cursorChanges = 0;
    bool exited = false;
    int exitCode = 0;
};

class HeadlessWebOpener final : public WebOpener {
public:
    void open(const std::string& url) override { opened.push_back(url); }
    std::vector<std::string> opened;
};

class HeadlessLog final : public DebugLog {
public:
    void write(const std::string& line) override { lines.push_back(line); }
    std::vector<std::string> lines;
};

// Keeps the messages, in order, for the test or scenario to read: the first
// kKept of them, and a count of the rest, so that a package that faults on
// every tick (a fuzzer's, a soak's) cannot grow the record without bound.
class HeadlessDiagnostics final : public Diagnostics {
public:
    static constexpr std::size_t kKept = 10000;
    struct Message {
        Severity severity;
        std::string text;
    };
    void report(Severity severity, std::string_view text) override {
        std::lock_guard<std::mutex> hold(lock_);
        if (messages.size() < kKept) messages.push_back({severity, std::string(text)});
        else ++dropped;
    }
    // The texts alone, one a line.
    std::string text() const {
        std::lock_guard<std::mutex> hold(lock_);
        std::string all;
        for (const Message& m : messages) all += m.text + '\n';
        return all;
    }
    std::vector<Message> messages;
    std::size_t dropped = 0;

private:
    mutable std::mutex lock_;
};

class HeadlessMicrophone final : public Microphone {
public:
    explicit HeadlessMicrophone(EventQueue& events) : events_(events) {}
    MicPermission permission() const override { return permission_; }
    void requestPermission() override { ++requests; }
    bool available() const override { return present; }
    void setSilenceLevel(double level) override { silenceLevel = level; }
    void setGain(double g) override { gain = g; }
    void setRate(int r) override { rate = r; }
    // Starts capturing (when `present`) and counts samples from 1 again.
    void start() override;
    void stop() override { capturing_ = false; }
    bool capturing() const override { return capturing_; }
    void release() override {
        stop();
        ++releases;
    }

    // Test and course-sim side.
    void setPermission(MicPermission p) { permission_ = p; }
    // If capturing, queues one block of n samples; the k-th sample since
    // start (k from 1) has the value k / 16777216.
    void feed(std::size_t n);

    bool present = true;
    int requests = 0;
    int releases = 0;
    double silenceLevel = -1, gain = -1;
    int rate = -1;

private:
    EventQueue& events_;
    MicPermission permission_ = MicPermission::Unknown;
    bool capturing_ = false;
    std::uint64_t delivered_ = 0;
};

class HeadlessAudio final : public AudioOutput {
public:
    explicit HeadlessAudio(EventQueue& events) : events_(events) {}
    void setVolume(double v) override { volume_ = v; }
    double volume() const override { return volume_; }
    void setFrameRate(double fps) override { frameRate = fps; }
    void setSpeed(double fraction) override { speed = fraction; }
    void updateFrameSounds(const std::vector<FrameSoundPlay>& playing) override {
        audible = playing;
        ++frameSoundUpdates;
    }
    ChannelId startGenerated(SampleFeeder feeder) override;
    void stopChannel(ChannelId channel) override;

    // The output asks the newest running channel (started, neither stopped
    // nor completed) for its next block. An empty block completes the
    // channel: one SoundComplete is queued for it. No running channel: an
    // empty block, nothing queued.
    std::vector<float> pull();
    bool running(ChannelId channel) const { return channels_.count(channel) != 0; }

    std::vector<FrameSoundPlay> audible;  // the last list handed over
    int frameSoundUpdates = 0;
    std::vector<ChannelId> stoppedChannels;
    double frameRate = 60;
    double speed = 1;  // the last speed asked for

private:
    struct Channel {
        SampleFeeder feeder;
    };
    EventQueue& events_;
    double volume_ = 1;
    ChannelId lastChannel_ = 0;
    std::map<ChannelId, Channel> channels_;  // the running ones
};

// Everything a headless run needs, wired together.
struct HeadlessServices {
    EventQueue events;
    HeadlessPlatform platform;
    HeadlessAudio audio{events};
    HeadlessMicrophone microphone{events};
    HeadlessWebOpener web;
    HeadlessLog log;
    HeadlessDiagnostics diagnostics;

    Services services() {
        return Services{&platform, &audio, &microphone, &web, &log, &events, &diagnostics};
    }
};

}  // namespace rt
