#pragma once
// The browser's backends of the runtime's services. Each talks to the page's
// script (Module.page in web/site/page.js), which holds the browser
// objects: the audio context, the getUserMedia stream, the canvas, the
// wake lock. Whatever the browser sends back (a captured block, a permission
// answer, a played-out sound) reaches the stage as an event on the queue,
// on the one thread (web_events.h).

#include <cstdint>
#include <memory>

#include "runtime/host/device_audio.h"
#include "runtime/services.h"
#include "runtime/terminal_diagnostics.h"
#include "runtime/web/web_sound_driver.h"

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

// Everything a run in the browser needs, wired together. The sound output
// is the host's, the desktop's own (the mixer, SoundTouch's stretching, the
// audio clock), over the browser's leaves: the Web Audio driver and
// libvorbis as the sound file opener.
struct WebServices {
    WebServices() : WebServices(std::make_unique<WebSoundDriver>()) {}

    TerminalDiagnostics diagnostics{"course"};  // the sound output's messages, on the console
    EventQueue events;
    WebPlatform platform;
    WebSoundDriver& soundDriver;  // owned by `audio`
    host::DeviceAudio audio;
    WebMicrophone microphone;
    WebPageOpener web;
    WebLog log;

    Services services() { return Services{&platform, &audio, &microphone, &web, &log, &events}; }

private:
    explicit WebServices(std::unique_ptr<WebSoundDriver> driver);
};

}  // namespace rt::web
