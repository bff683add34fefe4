#pragma once
// What the page's listeners send into the running course: the pointer in
// the canvas's own coordinates (CSS pixels from its top-left corner), keys
// as a KeyboardEvent gives them, the canvas's size, the page hidden or
// shown; copy, cut and paste, from the page's clipboard events.
//
// While the live course runs, the page's events are its event source's
// (WebEvents, the browser's EventSource): the host's step polls them and
// its InputRouter maps them (exact fit, the slider's hold, the editing
// keys), as the desktop's window events are. What a browser allows only
// inside the learner's own gesture (a tap's release, a key) is handed to
// the host at once, inside the page's event, after what was waiting.
//
// A course-sim run in the page (`?test`) has no host: its pointer events are
// mapped to the stage by exact fit alone and queued as course-sim's own
// would be, its keys queued without editing.

#include <deque>
#include <functional>
#include <string>

#include "runtime/event_source.h"
#include "runtime/web/web_clipboard.h"

namespace rt {
class EventQueue;
class Stage;
}  // namespace rt

namespace rt::web {

class WebEvents final : public EventSource {
public:
    // Gives one event to the host: at once (inside the page's event) or
    // as the step would.
    using Handler = std::function<void(const WindowEvent& event, bool now)>;

    // The page asks for full screen on its start tap; nothing else can.
    void setFullScreen(bool) override {}
    void setCursor(Cursor cursor) override;
    void size(int& width, int& height) const override;
    void pixelSize(int& width, int& height) const override;
    // The page's hidden input takes the focus while a field wants text
    // (and loses it when none does).
    void setTextInput(bool on, int x, int y, int width, int height) override;
    bool poll(WindowEvent& event) override;
    // The page's timer waits between steps, not the event source.
    void wait(double) override {}
    Clipboard& clipboard() override;

    // From the page: waiting for the next step, or handed over now (after
    // what waits) where the browser allows what it does only in a gesture.
    void push(WindowEvent event);
    void deliverNow(const WindowEvent& event);
    void setHandler(Handler handler) { handler_ = std::move(handler); }

private:
    std::deque<WindowEvent> waiting_;
    Handler handler_;
    bool typing_ = false;
    WebClipboard clipboard_;  // the system clipboard, inside the page's clipboard events
};

// The queue a course-sim run's input goes to, without an event source; the stage on show; the live
// course's event source. Null: none.
void setEventQueue(EventQueue* queue);
void showStage(Stage* stage);
Stage* shownStage();
void setEventSource(WebEvents* source);

}  // namespace rt::web
