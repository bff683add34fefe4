#pragma once
// Keeping the screen on: while it is asked for, the system may not dim the
// screen or go idle.

namespace rt {

class KeepAwake {
public:
    virtual ~KeepAwake() = default;
    virtual void set(bool on) = 0;
    virtual bool isOn() const = 0;
};

}  // namespace rt
