#pragma once
// Everything that reaches the application from outside between ticks. Events
// wait in one queue and are handled one at a time, each handler to its end.

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "runtime/key.h"
#include "runtime/microphone.h"

namespace rt {

struct PlatformEvent {
    enum class Type {
        PointerMove,    // x, y in stage coordinates
        PointerDown,    // at x, y
        PointerUp,      // at x, y
        KeyDown,        // key
        TextInput,      // text: typed into the focused editable field
        Activate,
        Deactivate,
        MicBlock,       // samples
        MicPermission,  // permission
        SoundComplete,  // channel
    };
    Type type = Type::PointerMove;
    double x = 0, y = 0;
    Key key = Key::Other;
    std::string text;
    std::vector<float> samples;
    MicPermission permission = MicPermission::Unknown;
    std::uint64_t channel = 0;
};

class EventQueue {
public:
    void push(PlatformEvent event) { events_.push_back(std::move(event)); }
    bool empty() const { return events_.empty(); }
    PlatformEvent pop() {
        PlatformEvent e = std::move(events_.front());
        events_.pop_front();
        return e;
    }

private:
    std::deque<PlatformEvent> events_;
};

}  // namespace rt
