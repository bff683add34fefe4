#include "runtime/web/web_events.h"

#include "runtime/web/browser_keys.h"

#include <emscripten.h>

#include <memory>
#include <string>

#include "runtime/platform_event.h"
#include "runtime/slider_drag.h"
#include "runtime/stage.h"
#include "runtime/text_editing.h"
#include "runtime/text_field.h"
#include "runtime/web/browser_keys.h"
#include "runtime/web/canvas_renderer.h"
#include "runtime/web/web_clipboard.h"

namespace rt::web {

namespace {
EventQueue* queue = nullptr;
Stage* stage = nullptr;
std::unique_ptr<SliderDrag> sliderDrag;  // of the stage on show
bool holdingSlider = false;

void push(PlatformEvent event) {
    if (queue) queue->push(std::move(event));
}
}  // namespace

void setEventQueue(EventQueue* q) { queue = q; }
void showStage(Stage* s) {
    stage = s;
    sliderDrag = s ? std::make_unique<SliderDrag>(*s) : nullptr;
    holdingSlider = false;
}
Stage* shownStage() { return stage; }

}  // namespace rt::web

using rt::PlatformEvent;

extern "C" {

// type: 0 move, 1 press, 2 release; x, y in stage coordinates. With
// `gestures`, a press on a slider holds its thumb as on the desktop, judged
// once the events before it have been handled (course-sim moves sliders with
// its own `drag` and sends none).
EMSCRIPTEN_KEEPALIVE void course_pointer(int type, double x, double y, int gestures) {
    PlatformEvent event;
    event.type = type == 1 ? PlatformEvent::Type::PointerDown
                 : type == 2 ? PlatformEvent::Type::PointerUp
                             : PlatformEvent::Type::PointerMove;
    event.x = x;
    event.y = y;
    rt::web::push(std::move(event));
    rt::Stage* stage = rt::web::stage;
    if (!gestures || !stage || !rt::web::sliderDrag) return;
    if (type == 1) {
        stage->processEvents();
        rt::web::holdingSlider = rt::web::sliderDrag->press(x, y);
    } else if (type == 0 && rt::web::holdingSlider) {
        stage->processEvents();
        rt::web::sliderDrag->move(x, y);
    } else if (type == 2) {
        rt::web::holdingSlider = false;
        rt::web::sliderDrag->release();
    }
    if (rt::web::holdingSlider) stage->markDirty();
}

// back: the device's back key (the browser's back navigation); otherwise a
// keyboard event's key and code (browser_keys.h). Gives 1 for a key whose
// default the page cancels.
EMSCRIPTEN_KEEPALIVE int course_key(int back, const char* key, const char* code) {
    PlatformEvent event;
    event.type = PlatformEvent::Type::KeyDown;
    event.key = back ? rt::Key::Back : rt::web::keyFromBrowser(key, code);
    rt::web::push(std::move(event));
    return rt::web::pageActsOn(event.key);
}

EMSCRIPTEN_KEEPALIVE void course_text(const char* text) {
    PlatformEvent event;
    event.type = PlatformEvent::Type::TextInput;
    event.text = text;
    rt::web::push(std::move(event));
}

EMSCRIPTEN_KEEPALIVE void course_lifecycle(int active) {
    PlatformEvent event;
    event.type = active ? PlatformEvent::Type::Activate : PlatformEvent::Type::Deactivate;
    rt::web::push(std::move(event));
}

// An editing key for the focused field (0 Backspace, 1 Delete, 2 Left,
// 3 Right, 4 Home, 5 End, 6 select all, 7 copy, 8 cut, 9 paste), through the
// one editing path, as the desktop's input router does: the events before it
// are handled first. Copy, cut and paste go through the system clipboard
// (web_clipboard.h), inside the page's copy, cut or paste event. Gives 1 when
// a field took it (the page then cancels the key's or the event's default).
EMSCRIPTEN_KEEPALIVE int course_edit_key(int key, int extend) {
    rt::Stage* stage = rt::web::stage;
    if (!stage || key < 0 || key > 9) return 0;
    stage->processEvents();
    rt::TextField* field = stage->focusedField();
    if (!field || field->removed() || !field->editable()) return 0;
    static constexpr rt::EditKey keys[] = {rt::EditKey::Backspace, rt::EditKey::Delete, rt::EditKey::Left,
                                           rt::EditKey::Right,     rt::EditKey::Home,   rt::EditKey::End,
                                           rt::EditKey::SelectAll, rt::EditKey::Copy,   rt::EditKey::Cut,
                                           rt::EditKey::Paste};
    static rt::web::WebClipboard clipboard;
    rt::editText(*field, keys[key], extend ? rt::Selection::Extend : rt::Selection::Collapse, &clipboard);
    stage->markDirty();
    return 1;
}

// Draws the stage on show onto the page's canvas.
EMSCRIPTEN_KEEPALIVE void course_draw(int width, int height) {
    if (rt::web::stage) rt::web::drawStage(*rt::web::stage, width, height);
}

// The stage's size, for the page's mapping of pointer coordinates.
EMSCRIPTEN_KEEPALIVE double course_stage_width() {
    return rt::web::stage ? rt::web::stage->library().stageWidth : 0;
}
EMSCRIPTEN_KEEPALIVE double course_stage_height() {
    return rt::web::stage ? rt::web::stage->library().stageHeight : 0;
}

// Whether an editable field has the focus (the page then brings up the
// on-screen keyboard through its hidden input).
EMSCRIPTEN_KEEPALIVE int course_wants_text() { return rt::web::stage && rt::web::stage->focusedField(); }

}  // extern "C"
