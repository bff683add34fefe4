/*
 * Edits a text field's UTF-8 text and moves its caret. Positions are byte offsets, brought back to
 * character starts before use, so an edit does not split a character. Editing keys and insertions
 * first read the selection as a span, then either replace that span or move the caret. Replacing
 * text collapses the selection behind what was inserted.
 */
#include "runtime/text_editing.h"

#include <algorithm>

#include "runtime/stage.h"
#include "runtime/text_field.h"

namespace rt {

namespace {

bool continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Steps back one byte, then over continuation bytes: from offset 2 after a two-byte character it
// returns 0.
std::size_t previousBoundary(const std::string& text, std::size_t at) {
    if (at == 0) return 0;
    --at;
    while (at > 0 && continuation(text[at])) --at;
    return at;
}

// Drops every carriage return and, in a single-line field, turns line feeds into spaces: "a\r\nb"
// becomes "a b" there and "a\nb" in a multiline field.
std::string cleaned(const TextField& field, std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\r') continue;
        out.push_back(c == '\n' && !field.def().multiline ? ' ' : c);
    }
    return out;
}

// The selection as it stands, on character boundaries, lowest first.
struct Span {
    std::size_t caret, anchor, from, to;
    bool empty() const { return from == to; }
};

// Caret and anchor may lie in either order, or past the end if the text became shorter; both are
// clamped and snapped here without changing the field.
Span spanOf(const TextField& field) {
    const std::string& text = field.text();
    Span s{characterStart(text, field.caret), characterStart(text, field.selectionStart), 0, 0};
    s.from = std::min(s.caret, s.anchor);
    s.to = std::max(s.caret, s.anchor);
    return s;
}

void replaceSpan(TextField& field, std::size_t from, std::size_t to, const std::string& insert) {
    std::string text = field.text();
    text.replace(from, to - from, insert);
    field.setText(std::move(text));
    field.caret = field.selectionStart = from + insert.size();
    field.stage().markDirty();
}

// Extend leaves `selectionStart` where it was, as the fixed end of the selection.
void moveCaret(TextField& field, std::size_t at, Selection selection) {
    field.caret = at;
    if (selection == Selection::Collapse) field.selectionStart = at;
    field.stage().markDirty();
}

}  // namespace

// The end of the text counts as a boundary, so an offset past it becomes the text's size.
std::size_t characterStart(std::string_view text, std::size_t at) {
    at = std::min(at, text.size());
    while (at > 0 && at < text.size() && continuation(text[at])) --at;
    return at;
}

std::size_t nextCharacter(std::string_view text, std::size_t at) {
    if (at >= text.size()) return text.size();
    ++at;
    while (at < text.size() && continuation(text[at])) ++at;
    return at;
}

void insertText(TextField& field, std::string_view text) {
    Span s = spanOf(field);
    replaceSpan(field, s.from, s.to, cleaned(field, text));
}

// Selects everything first, so the insertion replaces it all under the same line-break rules.
void replaceAllText(TextField& field, std::string_view text) {
    field.selectionStart = 0;
    field.caret = field.text().size();
    insertText(field, text);
}

void editText(TextField& field, EditKey key, Selection selection, Clipboard* clipboard) {
    const std::string& text = field.text();
    Span s = spanOf(field);
    switch (key) {
    case EditKey::Backspace:
        // A selection is deleted alone; otherwise one whole character goes, and nothing happens at
        // the start of the text.
        if (!s.empty()) replaceSpan(field, s.from, s.to, "");
        else if (s.caret > 0) replaceSpan(field, previousBoundary(text, s.caret), s.caret, "");
        break;
    case EditKey::Delete:
        if (!s.empty()) replaceSpan(field, s.from, s.to, "");
        else if (s.caret < text.size()) replaceSpan(field, s.caret, nextCharacter(text, s.caret), "");
        break;
    case EditKey::Left:
        // With a selection, a plain Left lands on its start rather than one
        // character before the caret.
        moveCaret(field, !s.empty() && selection == Selection::Collapse ? s.from : previousBoundary(text, s.caret),
                  selection);
        break;
    case EditKey::Right:
        moveCaret(field, !s.empty() && selection == Selection::Collapse ? s.to : nextCharacter(text, s.caret),
                  selection);
        break;
    case EditKey::Home:
        moveCaret(field, 0, selection);
        break;
    case EditKey::End:
        moveCaret(field, text.size(), selection);
        break;
    case EditKey::SelectAll:
        field.selectionStart = 0;
        // Extend is forced whatever the caller passed, since Collapse would move the anchor to the
        // end too.
        moveCaret(field, text.size(), Selection::Extend);
        break;
    case EditKey::Copy:
    case EditKey::Cut:
        // An empty selection leaves the clipboard's contents as they were.
        if (s.empty() || !clipboard) break;
        clipboard->setText(text.substr(s.from, s.to - s.from));
        if (key == EditKey::Cut) replaceSpan(field, s.from, s.to, "");
        break;
    case EditKey::Paste:
        if (clipboard) insertText(field, clipboard->text());
        break;
    }
}

double scrollToShow(double scroll, double caretX, double textWidth, double visibleWidth) {
    // Text that fits needs no scroll. Past this check the upper limit of the clamp is positive, as
    // the clamp requires.
    if (!(visibleWidth > 0) || textWidth <= visibleWidth) return 0;
    scroll = std::clamp(scroll, 0.0, textWidth - visibleWidth);
    // Scrolls only as far as the caret needs: with text 300 wide, 100 visible and scroll 0, a
    // caret at 250 gives 150.
    if (caretX > scroll + visibleWidth) scroll = caretX - visibleWidth;
    if (caretX < scroll) scroll = caretX;
    return std::max(0.0, scroll);
}

}  // namespace rt
