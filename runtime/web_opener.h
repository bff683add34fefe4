#pragma once
// Shows an address in the system's web browser, in a new window. The caller
// hands over only addresses it trusts; a backend never builds a shell command
// from one.

#include <string>

namespace rt {

class WebOpener {
public:
    virtual ~WebOpener() = default;
    virtual void open(const std::string& url) = 0;
};

}  // namespace rt
