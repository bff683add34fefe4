#pragma once
// What reaches the application from outside, on a platform with a window:
// the pointer, the keys, typed text, the window's own changes, and the
// system's notices about sound devices (they come through the same queue on
// the desktop). The host (host/host_loop.h) turns them into the stage's
// input; the event source only delivers them and sleeps until the next.
//
// Positions are in window coordinates; the input router maps them to the
// stage. Drawing is not the event source's: a canvas shows the frames.

#include <cstdint>
#include <optional>
#include <string>

#include "runtime/clipboard.h"
#include "runtime/key.h"
#include "runtime/platform.h"
#include "runtime/text_editing.h"

namespace rt {

struct WindowEvent {
    enum class Type {
        Closed,          // the learner closed the window
        Resized,         // width, height: the new size in window coordinates
        Exposed,         // what the window showed was lost: draw it again
        Foreground,      // the application came to the foreground
        Background,      // it left the foreground
        PointerMove,     // x, y
        PointerDown,     // x, y: the main button (a tap)
        PointerUp,       // x, y
        KeyDown,         // key; edit and selection for an editing key
        Text,            // text: typed, UTF-8
        OutputAdded,     // a sound output came
        OutputRemoved,   // device: the sound output with this id went away
        CaptureAdded,    // a microphone came
        CaptureRemoved,  // device: the microphone with this id went away
    };
    Type type = Type::Exposed;
    double x = 0, y = 0;
    int width = 0, height = 0;
    Key key = Key::Other;
    // The editing this key asks of a focused field, if any (Backspace; Ctrl+V).
    std::optional<EditKey> edit;
    Selection selection = Selection::Collapse;
    std::string text;
    std::uint32_t device = 0;
};

class EventSource {
public:
    virtual ~EventSource() = default;

    // Full screen on request of the content, unless the learner asked for a
    // desktop window, which then stays.
    virtual void setFullScreen(bool on) = 0;
    virtual void setCursor(Cursor cursor) = 0;
    // Size in window coordinates (pointer positions) and in pixels.
    virtual void size(int& width, int& height) const = 0;
    virtual void pixelSize(int& width, int& height) const = 0;
    // Text input (and an on-screen keyboard where there is one) while an
    // editable field has the focus; the box in window coordinates.
    virtual void setTextInput(bool on, int x, int y, int width, int height) = 0;

    // The next event waiting, without blocking; false when none waits.
    virtual bool poll(WindowEvent& event) = 0;
    // Sleeps until an event waits or `seconds` have passed.
    virtual void wait(double seconds) = 0;
    virtual Clipboard& clipboard() = 0;
};

}  // namespace rt
