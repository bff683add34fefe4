#pragma once
// The browser's backends of the runtime's services. Each talks to the page's
// script (Module.page in web/site/page.js), which holds the browser
// objects: the audio context, the canvas, the wake lock; or to a leaf's own
// script beside it (the microphone's, web_capture.js). Whatever the browser
// sends back (a captured block, a permission answer, a played-out sound)
// reaches the stage as an event on the queue, on the one thread.

#include <cstdint>
#include <memory>

#include "runtime/host/device_audio.h"
#include "runtime/host/device_microphone.h"
#include "runtime/services.h"
#include "runtime/web/web_diagnostics.h"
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

// A new tab with no opener, for web addresses only (the desktop's check);
// a refused address is said through `diagnostics`.
class WebPageOpener final : public WebOpener {
public:
    explicit WebPageOpener(Diagnostics& diagnostics) : diagnostics_(diagnostics) {}
    void open(const std::string& url) override;

private:
    Diagnostics& diagnostics_;
};

// The debug log: one line each on the browser's console.
class WebLog final : public DebugLog {
public:
    void write(const std::string& line) override;
};

// Everything a run in the browser needs, wired together. The sound output
// and the microphone are the host's, the desktop's own (the mixer,
// SoundTouch's stretching, the audio clock; the capture's buffering, gain,
// resampling and permission), over the browser's leaves: the Web Audio
// driver, libvorbis as the sound file opener, getUserMedia's capture and
// permission (web_capture.h).
struct WebServices {
    WebServices() : WebServices(std::make_unique<WebSoundDriver>()) {}

    WebDiagnostics diagnostics;  // every message of the run, to the page
    EventQueue events;
    WebPlatform platform;
    WebSoundDriver& soundDriver;  // owned by `audio`
    host::DeviceAudio audio;
    host::DeviceMicrophone microphone;
    WebPageOpener web{diagnostics};
    WebLog log;

    Services services() { return Services{&platform, &audio, &microphone, &web, &log, &events, &diagnostics}; }

private:
    explicit WebServices(std::unique_ptr<WebSoundDriver> driver);
};

}  // namespace rt::web
