// The page's hidden text input mirrors the focused field: the page keeps the
// input's value, caret and selection equal to the field's, and hands every
// change the input makes (a key, a composed word, an autocorrection, a
// paste, a deleted word) over as the one span of text it replaced. A phone's
// keyboard then composes and corrects against the field's real text, and
// what the field holds is what the input shows, exactly once.
//
// Offsets are byte offsets into the field's UTF-8 text, as the stage keeps
// them (runtime/text_editing.h).

#include <emscripten.h>

#include <algorithm>
#include <cstddef>
#include <string>

#include "runtime/stage.h"
#include "runtime/text_editing.h"
#include "runtime/text_field.h"
#include "runtime/web/web_events.h"

namespace {

enum class Queued { Leave, HandleFirst };

// The focused editable field. A change handles the events before it first
// (a tap that focused the field may still be queued), as an editing key does.
rt::TextField* typingField(Queued queued = Queued::Leave) {
    rt::Stage* stage = rt::web::shownStage();
    if (!stage) return nullptr;
    if (queued == Queued::HandleFirst) stage->processEvents();
    rt::TextField* field = stage->focusedField();
    return field && !field->removed() && field->editable() ? field : nullptr;
}

std::size_t clampedOffset(const rt::TextField& field, int at) {
    return std::min(static_cast<std::size_t>(std::max(0, at)), field.text().size());
}

}  // namespace

extern "C" {

// The focused field's text, or null when no editable field has the focus.
// Valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* course_typing_text() {
    static std::string shown;
    rt::TextField* field = typingField();
    if (!field) return nullptr;
    shown = field->text();
    return shown.c_str();
}

// The caret and the selection's far end in the focused field.
EMSCRIPTEN_KEEPALIVE int course_typing_caret() {
    rt::TextField* field = typingField();
    return field ? static_cast<int>(field->caret) : 0;
}
EMSCRIPTEN_KEEPALIVE int course_typing_anchor() {
    rt::TextField* field = typingField();
    return field ? static_cast<int>(field->selectionStart) : 0;
}

// The bytes from..to of the focused field become `text`, through the one
// editing path (the field cleans what goes in). 1 when a field took it.
EMSCRIPTEN_KEEPALIVE int course_typing_replace(int from, int to, const char* text) {
    rt::TextField* field = typingField(Queued::HandleFirst);
    if (!field) return 0;
    field->selectionStart = clampedOffset(*field, std::min(from, to));
    field->caret = clampedOffset(*field, std::max(from, to));
    rt::insertText(*field, text);
    rt::web::shownStage()->markDirty();
    return 1;
}

// The input's caret moved (the keyboard's own cursor keys, a tap in it):
// the field's follows.
EMSCRIPTEN_KEEPALIVE int course_typing_select(int anchor, int caret) {
    rt::TextField* field = typingField(Queued::HandleFirst);
    if (!field) return 0;
    field->selectionStart = rt::characterStart(field->text(), clampedOffset(*field, anchor));
    field->caret = rt::characterStart(field->text(), clampedOffset(*field, caret));
    rt::web::shownStage()->markDirty();
    return 1;
}

}  // extern "C"
