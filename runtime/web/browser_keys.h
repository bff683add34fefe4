#pragma once
// The browser's keys mapped to the runtime's (runtime/key.h), once: a
// KeyboardEvent's `key` (what the key means, with the layout and shift
// applied) and `code` (where it sits), as the page's listener gets them.

#include <optional>
#include <string_view>

#include "runtime/key.h"
#include "runtime/text_editing.h"

namespace rt::web {

Key keyFromBrowser(std::string_view key, std::string_view code);

// The editing a key asks of a focused field, as the desktop's keys do:
// `command` is Ctrl (or the Mac's Command) held. Copy, cut and paste are
// the page's own clipboard events, not keys.
std::optional<EditKey> editKeyFromBrowser(std::string_view key, bool command);

// Keys whose default a page must cancel while the course has them: the
// browser would scroll the page or press the focused button.
bool pageActsOn(Key key);

}  // namespace rt::web
