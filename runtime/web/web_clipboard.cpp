#include "runtime/web/web_clipboard.h"

#include <cstdlib>

// web_clipboard.js (linked with --js-library).
extern "C" {
char* courseClipboardRead();  // malloc'ed; null outside a paste event
void courseClipboardWrite(const char* text);
}

namespace rt::web {

std::string WebClipboard::text() {
    char* pasted = courseClipboardRead();
    if (!pasted) return written_;
    std::string text = pasted;
    std::free(pasted);
    return text;
}

void WebClipboard::setText(const std::string& text) {
    written_ = text;
    courseClipboardWrite(text.c_str());
}

}  // namespace rt::web
