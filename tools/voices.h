#pragma once
// The voices a course may speak with, in one table: Flite's four, which the
// builder synthesizes itself, and the Piper neural voices, which are
// recorded ahead (./scripts/record, tools/recordings.h) and kept with the
// course source.
//
// A Piper voice has no pitch control of its own: a speaker's `pitch` moves
// the recorded speech by resampling it (so its formants move too), with the
// voice's pace set to make up for the change in length. A move of a semitone
// or two keeps the voice natural; it is how two speakers on one voice are
// told apart.
//
// A recorded voice whose recording is missing is spoken by its Flite stand-in
// instead, so that an author without the recorder can still try a change.

#include <string_view>

namespace build {

enum class VoiceEngine { Flite, Piper };

struct VoiceInfo {
    std::string_view name;    // as the course source writes it
    VoiceEngine engine;
    double ownPitch;          // Hz: the median pitch of its plain speech, measured
    std::string_view standIn; // Piper: the Flite voice that speaks for it without a recording
    double standInRate;       // Piper: the stand-in's stretch at the voice's rate 1
};

// The voice named `name`, or null.
const VoiceInfo* findVoice(std::string_view name);

// The names, for a message: "slt, rms, awb, kal16, en_GB-cori-high, ...".
std::string_view voiceList();

}  // namespace build
