#pragma once
// The about panel `aboutt`: closed on frame 1, an opening run on 2 to 16, open
// on 17 with its exit `exitt3`, and a closing run from 18 that wraps back to
// frame 1. The `about` control starts the opening from any state.

#include "runtime/action_registry.h"
#include "shell/names.h"

namespace shell {


// Frame 1: the panel stops, closed.
void aboutRestFrame(rt::Clip& panel, const rt::FrameAction& action);

// Frame 17: `exitt3` is marked as a button and gets its roll-over, pointer-out
// and click handlers; then the panel stops, open. The click sends the panel to
// frame 17 and plays: standing there already, it plays on into its closing.
void aboutOpenFrame(rt::Clip& panel, const rt::FrameAction& action);

}  // namespace shell
