#pragma once
// The two operations on the four narration tracks that the home controls, the
// launchers and other sections share. The tracks are looked up from the root
// each time, so a track that is not on stage is simply not there to move.

namespace rt {
class Stage;
}

namespace shell {

// The narration tracks, in the order the operations visit them.
inline constexpr const char* kNarrationTracks[] = {"mysound", "mysound2", "mysound3", "mysound4"};

// Each track stops where it stands; its playhead keeps its frame.
// Returns false when a track was missing: the tracks before it were stopped,
// the rest were not visited (a handler that meets a missing clip goes no
// further).
bool haltNarration(rt::Stage& stage);

// Each track goes to its rest frame 1 and stops. Same return as haltNarration.
bool rewindNarration(rt::Stage& stage);

}  // namespace shell
