#include "runtime/standard_actions.h"

#include "runtime/clip.h"

namespace rt {

void bindStandardActions(ActionRegistry& actions) {
    actions.bind("stop", [](Clip& self, const FrameAction&) { self.stop(); });
    // Entering a frame does not stop a clip; the action exists so that the
    // content can say so and the start-up checks accept the name.
    actions.bind("play", [](Clip& self, const FrameAction&) { self.play(); });
}

}  // namespace rt
