#pragma once
// Editing an editable text field: the one path that typed text, editing keys
// and pastes take, whoever delivers them (the device's input router, a queued
// text event, course-sim's `type`).
//
// The caret and the selection's anchor are byte offsets into the field's
// UTF-8 text (TextField::caret, TextField::selectionStart); the selection is
// the bytes between them. Every edit lands on character boundaries: an offset
// that falls inside a character counts as the start of that character, and a
// step or a deletion takes a whole character, never a byte of one.
//
// What goes into a field is cleaned on the way in: carriage returns are
// dropped, and in a single-line field each newline becomes a space, so a
// single-line field never holds a line break.

#include <cstddef>
#include <string>
#include <string_view>

#include "runtime/clipboard.h"

namespace rt {

class TextField;

enum class EditKey { Backspace, Delete, Left, Right, Home, End, SelectAll, Copy, Cut, Paste };
// Whether a caret move drags the selection's far end with it (shift held).
enum class Selection { Collapse, Extend };

// The start of the character that byte `at` falls in (the text's end for an
// offset past it), and the start of the character after the one at `at`.
std::size_t characterStart(std::string_view text, std::size_t at);
std::size_t nextCharacter(std::string_view text, std::size_t at);

// Replaces the selection with `text` (at the caret when nothing is
// selected); the caret ends after what was put in.
void insertText(TextField& field, std::string_view text);

// One editing key. Copy, cut and paste do nothing without a clipboard.
void editText(TextField& field, EditKey key, Selection selection, Clipboard* clipboard);

// The field's whole text becomes `text`, as a paste over a full selection
// would make it.
void replaceAllText(TextField& field, std::string_view text);

// How far (in the field's own units) a single-line field's text is shifted
// left so that the caret, at `caretX` from the text's start, stays within a
// box `visibleWidth` wide; `textWidth` is the whole text's width. The shift
// moves only as far as it must, never shows empty room after the text's end
// while text lies hidden before it, and is 0 whenever the text fits.
double scrollToShow(double scroll, double caretX, double textWidth, double visibleWidth);

}  // namespace rt
