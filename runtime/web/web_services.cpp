/*
 * Passes the runtime's platform, link and log calls to the page's script, and wires the browser's
 * sound and microphone backends together. Calls go one way here: each small method turns its
 * argument into a number or a C string and hands it to a function on `Module.page`. An address is
 * checked first, and a faulty one ends as a warning instead of reaching the page.
 */
#include "runtime/web/web_services.h"

#include <emscripten.h>

#include <algorithm>
#include <optional>
#include <string>

#include "runtime/quoted.h"
#include "runtime/soundtouch/soundtouch_stretch.h"
#include "runtime/web/vorbis_sound_source.h"
#include "runtime/web/web_capture.h"
#include "runtime/web_address.h"

namespace rt::web {

namespace {

EM_JS(void, jsFullScreen, (), { Module.page.wantFullScreen(); });
EM_JS(void, jsKeepAwake, (int on), { Module.page.keepAwake(on); });
EM_JS(void, jsCursor, (int hand), { Module.page.setCursor(hand); });
EM_JS(void, jsExit, (int code), { Module.page.exited(code); });
EM_JS(void, jsOpen, (const char* url), { Module.page.openPage(UTF8ToString(url)); });
EM_JS(void, jsLog, (const char* line), { Module.page.logLine(UTF8ToString(line)); });

}  // namespace

void WebPlatform::setDisplayState(DisplayState state) {
    if (state == DisplayState::FullScreenInteractive) jsFullScreen();
}
void WebPlatform::setKeepAwake(bool on) { jsKeepAwake(on); }
void WebPlatform::setCursor(Cursor cursor) { jsCursor(cursor == Cursor::Hand); }
void WebPlatform::exit(int code) {
    // Set before the page is told, so the flag already holds while the page's script runs.
    exited = true;
    jsExit(code);
}

// Members are built in declaration order, so `soundDriver` is bound while `driver` still owns the
// object; `audio` then takes ownership. Declaring `audio` first would dereference an emptied
// pointer.
WebServices::WebServices(std::unique_ptr<WebSoundDriver> driver)
    : soundDriver(*driver),
      audio(events, diagnostics, std::move(driver), vorbisSoundOpener(), soundtouch::makeSoundTouchStretch),
      microphone(events, diagnostics, std::make_unique<WebCapture>(), std::make_unique<WebPermission>()) {}

void WebPageOpener::open(const std::string& url) {
    // Said as the desktop's opener says it: what is wrong with the address.
    if (std::optional<std::string> fault = webAddressFault(url)) {
        diagnostics_.warning("not opening " + quoted(url) + ": " + *fault);
        return;
    }
    jsOpen(url.c_str());
}

void WebLog::write(const std::string& line) { jsLog(line.c_str()); }

}  // namespace rt::web
