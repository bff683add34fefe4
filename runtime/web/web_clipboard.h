#pragma once
// The browser's clipboard, for copy, cut and paste in a text field. A page
// may read the system clipboard only from the paste event the learner's own
// gesture fires (a key, a menu), and writes it best from the copy and cut
// events, so the page hands each of those events over while it is handled
// (web_clipboard.js keeps it): text() is the paste event's text, setText()
// fills the copy or cut event. Outside those events setText() writes through
// navigator.clipboard.writeText and text() gives what was last written here.

#include <string>

#include "runtime/clipboard.h"

namespace rt::web {

class WebClipboard final : public Clipboard {
public:
    std::string text() override;
    void setText(const std::string& text) override;

private:
    std::string written_;  // the last text this page put on the clipboard
};

}  // namespace rt::web
