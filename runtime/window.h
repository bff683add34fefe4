#pragma once
// The application's window: its events (event_source.h), and the frames it
// shows, drawn through a Renderer into its own pixels.

#include "runtime/event_source.h"
#include "runtime/library.h"

namespace rt {

class Renderer;
class Stage;

class Window : public EventSource {
public:
    // Draws the stage with `renderer` into the window's pixels and shows it.
    virtual void present(Renderer& renderer, Stage& stage) = 0;
    // Draws again only `region` of the stage (stage coordinates) over what
    // the window shows, and shows it. One that cannot draws it all.
    virtual void presentRegion(Renderer& renderer, Stage& stage, const Rect& region) {
        (void)region;
        present(renderer, stage);
    }
};

}  // namespace rt
