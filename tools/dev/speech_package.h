#pragma once
// The speech of a built package, decoded and cut up the way the player
// plays it: each dialogue line from its narration label to its cue frame,
// each grammar narration segment from its start to the frame that closes it.
// The package tests and the speech report measure what a learner hears
// from these.

#include <string>
#include <vector>

#include "runtime/library.h"
#include "runtime/result.h"

namespace build::dev {

struct HeardPiece {
    std::vector<float> samples;  // mono, the sound's own rate
    int rate = 0;
    int firstFrame = 0, endFrame = 0;  // frames [firstFrame, endFrame) of its clip
    double seconds() const { return rate ? static_cast<double>(samples.size()) / rate : 0; }
};

struct HeardLine : HeardPiece {
    int line = 0;  // 1..280
};

struct HeardSegment : HeardPiece {
    std::string clip;  // l1 .. l6
    int segment = 0;   // 1-based
};

struct PackageSpeech {
    std::vector<HeardLine> lines;        // 280, in course order
    std::vector<HeardSegment> segments;  // every grammar narration segment, clip by clip
};

// Decodes the narration tracks and grammar clips of `library`. Fails with
// one line per clip or label that is missing or does not decode.
rt::Result<PackageSpeech> hearPackage(const rt::Library& library);

}  // namespace build::dev
