#pragma once
// What the course says aloud, as speech requests (tools/speech.h): every
// dialogue line in its speaker's voice, the short note in the spare segment
// of each narration track, and every grammar narration segment. The modules
// that lay the speech on their clips ask for it through these, and
// course-build speaks the whole list in one batch before they run.

#include <string>
#include <vector>

#include "runtime/result.h"
#include "tools/course_source.h"
#include "tools/speech.h"

namespace build {

// A line in its speaker's voice, pitch and pace. A line whose speaker the
// source lacks gets no voice, which the bank refuses by name.
SpeechRequest lineSpeech(const CourseSource& source, const DialogueLine& line);

// The note spoken in the spare segment of narration track `track` (0-based,
// in the order of lessons::kTrackLines): where the track leaves the course,
// "End of lesson three, part one." or "End of lesson ten."
std::string trackNoteText(int track);
SpeechRequest trackNoteSpeech(int track);

// One sentence of a grammar narration segment (its `part`th), in the
// segment's voice and pace.
SpeechRequest narrationSpeech(const NarrationSegment& segment, std::size_t part);

// Where the sentences of a grammar segment go: `seconds` holds each
// sentence's speech, `pauses` the silence its script asks for after each
// (0 for a plain sentence break; the silence heard, margins included), `room` the segment's time for speech and
// silence. Sentence breaks start at kSentenceBreak and pauses at what they
// ask; the spare time is shared out evenly over them, a break growing to
// kLongestBreak at most and a pause to kLongestGrownPause (or what it asks,
// if more), so that the rest left at the end is as short as it can be.
// Gives each sentence's start, in seconds from the segment's start. Fails
// when the speech does not fit, or when the end would be left silent for
// longer than kLongestEndSilence.
inline constexpr double kSentenceBreak = 0.35, kLongestBreak = 1.5;  // s
inline constexpr double kLongestGrownPause = 5.5, kLongestEndSilence = 5.5;  // s
rt::Result<std::vector<double>> layoutNarration(const std::vector<double>& seconds, const std::vector<double>& pauses,
                                                double room);

// Everything above, in course order.
std::vector<SpeechRequest> courseSpeech(const CourseSource& source);

}  // namespace build
