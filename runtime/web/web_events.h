#pragma once
// What the page's listeners send into the running course: the pointer in
// the canvas's own coordinates (CSS pixels from its top-left corner), keys
// as a KeyboardEvent gives them, the canvas's size, the page hidden or
// shown; and, onto the event queue of the run on show, captured blocks and
// permission answers.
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
    class MemoryClipboard final : public Clipboard {
    public:
        std::string text() override { return text_; }
        void setText(const std::string& text) override { text_ = text; }

    private:
        std::string text_;
    };

    std::deque<WindowEvent> waiting_;
    Handler handler_;
    bool typing_ = false;
    MemoryClipboard clipboard_;
};

// The queue the page's captured blocks and answers go to (and, without an
// event source, a course-sim run's input); the stage on show; the live
// course's event source. Null: none.
void setEventQueue(EventQueue* queue);
void showStage(Stage* stage);
Stage* shownStage();
void setEventSource(WebEvents* source);

}  // namespace rt::web
