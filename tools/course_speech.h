#pragma once
// What the course says aloud, as speech requests (tools/speech.h): every
// dialogue line in its speaker's voice, the short note in the spare segment
// of each narration track, and every grammar narration segment. The modules
// that lay the speech on their clips ask for it through these, and
// course-build speaks the whole list in one batch before they run.

#include <string>
#include <vector>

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

// A grammar narration segment in its voice.
SpeechRequest narrationSpeech(const NarrationSegment& segment);

// Everything above, in course order.
std::vector<SpeechRequest> courseSpeech(const CourseSource& source);

}  // namespace build
