#pragma once
// The four narration tracks: clips with one long recording laid along their
// frames. A line's action starts its track at the line's narration label; the
// track plays to the cue frame that ends the segment and stops there.
//
// Frame 1 of a track is its rest frame (`lessons.trackRest`: the track
// stops). Every cue frame carries `lessons.cue`. Narration labels stand on
// frames without actions: never on frame 1, never on a cue frame. Each track
// has one cue frame more than it has lines: one segment is spare and no line
// starts it.

#include <array>
#include <string_view>

#include "lessons/line_table.h"
#include "lessons/names.h"
#include "runtime/action_registry.h"

namespace rt {
class Clip;
}

namespace lessons {

// The cue frames that the recordings are cut to. The others follow from the
// recorded speech within the spacing rule below.
struct TrackCues {
    std::string_view name;
    int cueCount = 0;
    std::array<int, 3> firstCues{};
    std::array<int, 2> lastCues{};
};

inline constexpr std::array<TrackCues, kTrackCount> kTrackCues{{
    {kTrackNames[0], 81, {155, 338, 542}, {19392, 19554}},
    {kTrackNames[1], 87, {171, 416, 810}, {19379, 19595}},
    {kTrackNames[2], 73, {252, 367, 685}, {18774, 19046}},
    {kTrackNames[3], 43, {335, 581, 778}, {10367, 10592}},
}};

// Successive cue frames of a track lie this many frames apart, both ends
// included.
inline constexpr int kMinCueGap = 108;
inline constexpr int kMaxCueGap = 519;

// The lesson menu replays line 1 by playing mysound from this frame: line 1's
// segment holds its narration from here to the first cue frame.
inline constexpr int kLineOneReplayFrame = 3;

// `lessons.trackRest`: the track stops on its rest frame.
void trackRest(rt::Clip& track, const rt::FrameAction& action);

// `lessons.cue`: the track stops on its cue frame; then, if the delay
// setting (the label of timerr's current frame) is "t1".."t4", the delay
// starts from that label. The cue does not care which line is showing or
// which track it is on.
void cue(rt::Clip& track, const rt::FrameAction& action);

}  // namespace lessons
