#include "runtime/web/web_events.h"

#include <emscripten.h>

#include <algorithm>
#include <memory>
#include <string>

#include "runtime/platform_event.h"
#include "runtime/stage.h"
#include "runtime/text_field.h"
#include "runtime/web/browser_keys.h"

namespace rt::web {

namespace {

EventQueue* queue = nullptr;
Stage* stage = nullptr;
WebEvents* source = nullptr;
// The canvas: its size in CSS pixels (the pointer's coordinates) and in
// device pixels (what is drawn).
int cssWidth = 1, cssHeight = 1, pixelWidth = 1, pixelHeight = 1;

EM_JS(void, jsPointerCursor, (int hand), { Module.page.setCursor(hand); });
EM_JS(void, jsTextInput, (int on), { Module.page.textInput(on); });

void pushRaw(PlatformEvent event) {
    if (queue) queue->push(std::move(event));
}

// Whether an editable field of the stage on show has the focus.
bool wantsText() {
    TextField* field = stage ? stage->focusedField() : nullptr;
    return field && !field->removed() && field->editable();
}

}  // namespace

void WebEvents::setCursor(Cursor cursor) { jsPointerCursor(cursor == Cursor::Hand); }

void WebEvents::size(int& width, int& height) const {
    width = cssWidth;
    height = cssHeight;
}

void WebEvents::pixelSize(int& width, int& height) const {
    width = pixelWidth;
    height = pixelHeight;
}

void WebEvents::setTextInput(bool on, int, int, int, int) {
    if (on == typing_) return;
    typing_ = on;
    jsTextInput(on);
}

bool WebEvents::poll(WindowEvent& event) {
    if (waiting_.empty()) return false;
    event = std::move(waiting_.front());
    waiting_.pop_front();
    return true;
}

Clipboard& WebEvents::clipboard() { return clipboard_; }

void WebEvents::push(WindowEvent event) { waiting_.push_back(std::move(event)); }

void WebEvents::deliverNow(const WindowEvent& event) {
    if (!handler_) {
        push(event);
        return;
    }
    // In the order the learner gave them.
    WindowEvent e;
    while (poll(e)) handler_(e, false);
    handler_(event, true);
}

void setEventQueue(EventQueue* q) { queue = q; }
void showStage(Stage* s) { stage = s; }
Stage* shownStage() { return stage; }
void setEventSource(WebEvents* s) { source = s; }

}  // namespace rt::web

using rt::PlatformEvent;
using rt::WindowEvent;

extern "C" {

// The canvas's size: CSS pixels (the pointer's coordinates) and device
// pixels (the drawing's).
EMSCRIPTEN_KEEPALIVE void course_resize(int width, int height, int pixelWidth, int pixelHeight) {
    rt::web::cssWidth = std::max(1, width);
    rt::web::cssHeight = std::max(1, height);
    rt::web::pixelWidth = std::max(1, pixelWidth);
    rt::web::pixelHeight = std::max(1, pixelHeight);
    if (!rt::web::source) return;
    WindowEvent event;
    event.type = WindowEvent::Type::Resized;
    event.width = rt::web::cssWidth;
    event.height = rt::web::cssHeight;
    rt::web::source->push(event);
}

// type: 0 move, 1 press, 2 release; x, y in the canvas's CSS pixels. A
// release is handled at once, inside the page's event (a field it focuses
// brings up the on-screen keyboard only then). Gives 1 when an editable
// field has the focus after it.
EMSCRIPTEN_KEEPALIVE int course_pointer(int type, double x, double y) {
    if (rt::web::source) {
        WindowEvent event;
        event.type = type == 1 ? WindowEvent::Type::PointerDown
                     : type == 2 ? WindowEvent::Type::PointerUp
                                 : WindowEvent::Type::PointerMove;
        event.x = x;
        event.y = y;
        if (type == 2) rt::web::source->deliverNow(event);
        else rt::web::source->push(event);
        return rt::web::wantsText();
    }
    // A course-sim run: the stage's point by exact fit, as its own input.
    rt::Stage* stage = rt::web::stage;
    if (!stage) return 0;
    PlatformEvent event;
    event.type = type == 1 ? PlatformEvent::Type::PointerDown
                 : type == 2 ? PlatformEvent::Type::PointerUp
                             : PlatformEvent::Type::PointerMove;
    event.x = x * stage->library().stageWidth / rt::web::cssWidth;
    event.y = y * stage->library().stageHeight / rt::web::cssHeight;
    rt::web::pushRaw(std::move(event));
    return 0;
}

// back: the device's back key (the browser's back navigation); otherwise a
// keyboard event's key and code (browser_keys.h), with shift and the
// command key (Ctrl, or the Mac's Command) held or not. Handled at once.
// Gives 1 for a key whose default the page must cancel, plus 2 when an
// editable field took it as an editing key (the page's input then follows
// the field).
EMSCRIPTEN_KEEPALIVE int course_key(int back, const char* key, const char* code, int shift, int command) {
    WindowEvent event;
    event.type = WindowEvent::Type::KeyDown;
    event.key = back ? rt::Key::Back : rt::web::keyFromBrowser(key, code);
    if (!rt::web::source) {
        PlatformEvent raw;
        raw.type = PlatformEvent::Type::KeyDown;
        raw.key = event.key;
        rt::web::pushRaw(std::move(raw));
        return rt::web::pageActsOn(event.key);
    }
    if (!back) event.edit = rt::web::editKeyFromBrowser(key, command != 0);
    event.selection = shift ? rt::Selection::Extend : rt::Selection::Collapse;
    rt::web::source->deliverNow(event);
    // The router edits the field that has the focus once what waited was
    // handled; an editing key leaves it there.
    bool edits = event.edit && rt::web::wantsText();
    return (rt::web::pageActsOn(event.key) || edits ? 1 : 0) | (edits ? 2 : 0);
}

// The page came to the foreground (1) or left it (0).
EMSCRIPTEN_KEEPALIVE void course_lifecycle(int active) {
    if (rt::web::source) {
        WindowEvent event;
        event.type = active ? WindowEvent::Type::Foreground : WindowEvent::Type::Background;
        rt::web::source->push(event);
        return;
    }
    PlatformEvent event;
    event.type = active ? PlatformEvent::Type::Activate : PlatformEvent::Type::Deactivate;
    rt::web::pushRaw(std::move(event));
}

EMSCRIPTEN_KEEPALIVE void course_mic_block(const float* samples, int count) {
    PlatformEvent event;
    event.type = PlatformEvent::Type::MicBlock;
    event.samples.assign(samples, samples + count);
    rt::web::pushRaw(std::move(event));
}

// 1 granted, 2 denied.
EMSCRIPTEN_KEEPALIVE void course_mic_permission(int answer) {
    PlatformEvent event;
    event.type = PlatformEvent::Type::MicPermission;
    event.permission = answer == 1 ? rt::MicPermission::Granted : rt::MicPermission::Denied;
    rt::web::pushRaw(std::move(event));
}

// The stage's size, for the page's tests and course-sim's input.
EMSCRIPTEN_KEEPALIVE double course_stage_width() {
    return rt::web::stage ? rt::web::stage->library().stageWidth : 0;
}
EMSCRIPTEN_KEEPALIVE double course_stage_height() {
    return rt::web::stage ? rt::web::stage->library().stageHeight : 0;
}

}  // extern "C"
