#pragma once
// Where the narration of each line goes on its track: the cue frames that cut
// a track into segments, the frame of each line's narration label and the
// frame its speech starts on.
//
// A track's frame 1 is its rest frame. Segment i runs from the frame after
// cue i-1 (frame 2 for the first) up to and including cue i. Line i of the
// track lives in segment i; the last segment is the spare one and holds no
// label (it may hold a short spoken note). Inside a segment: a short lead-in,
// the label, the speech from the label on, and a silent tail before the cue,
// which stops the track before its own frame is heard.
//
// The cue frames the player's table fixes stay where they are; the others are
// spread so that every gap between successive cues is within the allowed
// range and holds its line, with the spare silence shared out evenly.

#include <string>
#include <string_view>
#include <vector>

#include "lessons/narration_tracks.h"
#include "runtime/result.h"

namespace build {

struct CueRules {
    int firstLabelFrame = 3;  // the first segment's label (mysound: line 1 replays from frame 3)
    int leadInFrames = 3;     // from a segment's first frame to its label
    int tailFrames = 12;      // silence between the end of the speech and the cue
};

struct SpareSegment {
    int firstFrame = 0, lastFrame = 0;  // lastFrame is the track's last cue
    int speechStartFrame = 0;           // where a spoken note would start
};

struct TrackLayout {
    std::vector<int> cueFrames;          // all of the track's cues, increasing
    std::vector<int> labelFrames;        // one per line carried
    std::vector<int> speechStartFrames;  // one per line carried
    SpareSegment spare;
    int frameCount = 0;  // the track's frames: up to its last cue
};

// Lays out one track. `speechSeconds` holds the speech length of each line
// the track carries, in order, and optionally one more: the spare segment's
// note. Lines are numbered from the track's first line (looked up by the
// track's name; from 1 for a name the table lacks) in error messages, which
// name the track, the line and its lesson.
rt::Result<TrackLayout> layoutTrack(const lessons::TrackCues& fixedCues, std::vector<double> speechSeconds,
                                    double frameRate, const CueRules& rules = {});

// Frames a speech of `seconds` occupies: whole frames, rounded up.
int speechFrames(double seconds, double frameRate);

// A stand-in for the synthesizer's timing: about 3.5 words a second, never
// under half a second.
double estimateSpeechSeconds(std::string_view text);

}  // namespace build
