#pragma once
// The application's window and what reaches it from outside: the pointer,
// the keys, typed text, the window's own changes, and the system's notices
// about sound devices (they come through the same queue on the desktop).
//
// Positions are in window coordinates; the input router maps them to the
// stage. The window draws through a Renderer into its own pixels.

#include <cstdint>
#include <optional>
#include <string>

#include "runtime/library.h"
#include "runtime/platform.h"
#include "runtime/platform_event.h"
#include "runtime/text_editing.h"

namespace rt {

class Renderer;
class Stage;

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
        KeyDown,         // key, keyName; edit and selection for an editing key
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
    std::string keyName;
    // The editing this key asks of a focused field, if any (Backspace; Ctrl+V).
    std::optional<EditKey> edit;
    Selection selection = Selection::Collapse;
    std::string text;
    std::uint32_t device = 0;
};

class Window {
public:
    virtual ~Window() = default;

    // Full screen on request of the content, unless the learner asked for a
    // desktop window, which then stays.
    virtual void setFullScreen(bool on) = 0;
    virtual void setCursor(Cursor cursor) = 0;
    // Draws the stage with `renderer` into the window's pixels and shows it.
    virtual void present(Renderer& renderer, Stage& stage) = 0;
    // Draws again only `region` of the stage (stage coordinates) over what
    // the window shows, and shows it. One that cannot draws it all.
    virtual void presentRegion(Renderer& renderer, Stage& stage, const Rect& region) {
        (void)region;
        present(renderer, stage);
    }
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
