#pragma once
// A debug log of text lines.

#include <string>

namespace rt {

class DebugLog {
public:
    virtual ~DebugLog() = default;
    virtual void write(const std::string& line) = 0;
};

}  // namespace rt
