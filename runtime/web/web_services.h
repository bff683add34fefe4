#pragma once
// The browser's backends of the runtime's services. Each talks to the page's
// script (Module.page in web/site/course.js), which holds the browser
// objects: the Web Audio graph, the getUserMedia stream, the canvas, the
// wake lock. Whatever the browser sends back (a captured block, a permission
// answer, a played-out sound) reaches the stage as an event on the queue,
// on the one thread (web_events.h).

#include <cstdint>
#include <map>

#include "runtime/services.h"

namespace rt::web {

class WebPlatform final : public Platform {
public:
    // Full screen needs a tap: the page asks for it on the learner's first
    // tap (its start screen), and for standalone display when installed.
    void setDisplayState(DisplayState state) override;
    void setStageAlign(StageAlign) override {}
    // The page always fits the stage to the viewport by exact fit.
    void setStageScaleMode(StageScaleMode) override {}
    // Through the Screen Wake Lock API where the browser has it.
    void setKeepAwake(bool on) override;
    void setCursor(Cursor cursor) override;
    // A page cannot close itself: sound and capture stop and the page says
    // the course has ended, with a way to start it again.
    void exit(int code) override;

    bool exited = false;
};

class WebAudio final : public AudioOutput {
public:
    void setVolume(double volume) override;
    double volume() const override { return volume_; }
    void setFrameRate(double framesPerSecond) override;
    // Frame-bound sounds at that fraction of their pace, their pitch kept,
    // through the browser's own pitch-keeping playback (media elements);
    // generated sound stays as it is.
    void setSpeed(double fraction) override;
    void updateFrameSounds(const std::vector<FrameSoundPlay>& playing) override;
    ChannelId startGenerated(SampleFeeder feeder) override;
    void stopChannel(ChannelId channel) override;

    // The page asks a generated sound for its next block ahead of need.
    // False when the channel is gone.
    bool feed(ChannelId channel);
    // Whether a frame-bound sound is heard now (the frame clock then follows
    // the audio clock).
    bool frameSoundPlaying() const { return frameSounds_ > 0; }
    void stopAll();

private:
    double volume_ = 1;
    std::size_t frameSounds_ = 0;
    ChannelId lastChannel_ = 0;
    std::map<ChannelId, SampleFeeder> feeders_;
};

class WebMicrophone final : public Microphone {
public:
    MicPermission permission() const override;
    // getUserMedia: the browser's prompt is the platform's request.
    void requestPermission() override;
    bool available() const override;
    void setSilenceLevel(double) override {}
    void setGain(double gain) override;
    void setRate(int kiloHertz) override;
    void start() override;
    void stop() override;
    bool capturing() const override { return capturing_; }
    // Stops the stream's tracks (the browser's recording light goes off);
    // the permission is then asked for again, with getUserMedia.
    void release() override;

private:
    bool capturing_ = false;
};

// A new tab with no opener, for web addresses only (the desktop's check).
class WebPageOpener final : public WebOpener {
public:
    void open(const std::string& url) override;
};

// The debug log: one line each on the browser's console.
class WebLog final : public DebugLog {
public:
    void write(const std::string& line) override;
};

// Everything a run in the browser needs, wired together.
struct WebServices {
    EventQueue events;
    WebPlatform platform;
    WebAudio audio;
    WebMicrophone microphone;
    WebPageOpener web;
    WebLog log;

    Services services() { return Services{&platform, &audio, &microphone, &web, &log, &events}; }
};

}  // namespace rt::web
