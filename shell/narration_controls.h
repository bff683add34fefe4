#pragma once
// The two operations on the four narration tracks that the home controls, the
// launchers and other sections share. They visit the tracks in the order of
// lessons::kTrackLines, looking each up from the root every time, so a track
// that is not on stage is simply not there to move.

namespace rt {
class Stage;
}

namespace shell {

// Each track stops where it stands; its playhead keeps its frame.
// Returns false when a track was missing: the tracks before it were stopped,
// the rest were not visited (a handler that meets a missing clip goes no
// further).
bool haltNarration(rt::Stage& stage);

// Each track goes to its rest frame 1 and stops. Same return as haltNarration.
bool rewindNarration(rt::Stage& stage);

}  // namespace shell
