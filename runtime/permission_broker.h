#pragma once
// Whether the application may use the microphone, and asking for it. A
// desktop grants it to every application (device/desktop_backends.h); a
// phone or a browser asks the learner, whose answer comes later.

#include <functional>

#include "runtime/microphone.h"

namespace rt {

class PermissionBroker {
public:
    virtual ~PermissionBroker() = default;
    virtual MicPermission status() const = 0;
    // Asks the system; `answer` is called later, on any thread.
    virtual void request(std::function<void(MicPermission)> answer) = 0;
    // The user is done with the microphone (the recorder closed): a system
    // whose grant holds the device open (a browser's stream) lets it go, and
    // the next use asks again. Nothing to do where the grant is only a word.
    virtual void release() {}
};

// The answer of a system that does not ask: always granted.
class GrantedPermission final : public PermissionBroker {
public:
    MicPermission status() const override { return MicPermission::Granted; }
    void request(std::function<void(MicPermission)> answer) override { answer(MicPermission::Granted); }
};

}  // namespace rt
