#include "runtime/web/web_services.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

#include "runtime/quoted.h"
#include "runtime/soundtouch/soundtouch_stretch.h"
#include "runtime/web/vorbis_sound_source.h"
#include "runtime/web_address.h"

namespace rt::web {

namespace {

EM_JS(void, jsFullScreen, (), { Module.page.wantFullScreen(); });
EM_JS(void, jsKeepAwake, (int on), { Module.page.keepAwake(on); });
EM_JS(void, jsCursor, (int hand), { Module.page.setCursor(hand); });
EM_JS(void, jsExit, (int code), { Module.page.exited(code); });
EM_JS(int, jsMicPermission, (), { return Module.page.mic.permission(); });
EM_JS(void, jsMicRequest, (), { Module.page.mic.request(); });
EM_JS(int, jsMicAvailable, (), { return Module.page.mic.available(); });
EM_JS(void, jsMicGain, (double factor), { Module.page.mic.setGain(factor); });
EM_JS(void, jsMicRate, (int rate), { Module.page.mic.setRate(rate); });
EM_JS(int, jsMicStart, (), { return Module.page.mic.start(); });
EM_JS(void, jsMicStop, (), { Module.page.mic.stop(); });
EM_JS(void, jsMicRelease, (), { Module.page.mic.release(); });
EM_JS(void, jsOpen, (const char* url), { Module.page.openPage(UTF8ToString(url)); });
EM_JS(void, jsLog, (const char* line), { Module.page.logLine(UTF8ToString(line)); });

}  // namespace

void WebPlatform::setDisplayState(DisplayState state) {
    if (state == DisplayState::FullScreenInteractive) jsFullScreen();
}
void WebPlatform::setKeepAwake(bool on) { jsKeepAwake(on); }
void WebPlatform::setCursor(Cursor cursor) { jsCursor(cursor == Cursor::Hand); }
void WebPlatform::exit(int code) {
    exited = true;
    jsExit(code);
}

WebServices::WebServices(std::unique_ptr<WebSoundDriver> driver)
    : soundDriver(*driver),
      audio(events, diagnostics, std::move(driver), vorbisSoundOpener(), soundtouch::makeSoundTouchStretch) {}

MicPermission WebMicrophone::permission() const {
    switch (jsMicPermission()) {
    case 1: return MicPermission::Granted;
    case 2: return MicPermission::Denied;
    default: return MicPermission::Unknown;
    }
}
void WebMicrophone::requestPermission() { jsMicRequest(); }
bool WebMicrophone::available() const { return jsMicAvailable(); }
// Gain 0..100, 50 unity, as on the desktop.
void WebMicrophone::setGain(double gain) { jsMicGain(std::clamp(gain, 0.0, 100.0) / 50.0); }
void WebMicrophone::setRate(int kiloHertz) { jsMicRate(kiloHertz == 44 ? 44100 : kiloHertz * 1000); }
// Without a granted stream nothing is delivered: the takes are empty.
void WebMicrophone::start() {
    jsMicStart();
    capturing_ = true;
}
void WebMicrophone::stop() {
    capturing_ = false;
    jsMicStop();
}
void WebMicrophone::release() {
    capturing_ = false;
    jsMicRelease();
}

void WebPageOpener::open(const std::string& url) {
    // Said as the desktop's opener says it: what is wrong with the address.
    if (std::optional<std::string> fault = webAddressFault(url)) {
        std::fprintf(stderr, "not opening %s: %s\n", quoted(url).c_str(), fault->c_str());
        return;
    }
    jsOpen(url.c_str());
}

void WebLog::write(const std::string& line) { jsLog(line.c_str()); }

}  // namespace rt::web
