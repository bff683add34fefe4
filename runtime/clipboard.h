#pragma once
// The system's clipboard, for copy, cut and paste in a text field. A
// desktop's is SDL's, a browser's the page's; headless runs hold the text in
// memory (headless/headless_backends.h).

#include <string>

namespace rt {

class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual std::string text() = 0;
    virtual void setText(const std::string& text) = 0;
};

}  // namespace rt
