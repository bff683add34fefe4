#include "tools/course_speech.h"

#include <array>

#include "lessons/line_table.h"

namespace build {

namespace {

// The course's own voice, for what no speaker of a lesson says.
constexpr const char* kNoteVoice = "slt";

const std::array<const char*, 11> kNumberWords{"zero", "one", "two",   "three", "four", "five",
                                               "six",  "seven", "eight", "nine",  "ten"};

}  // namespace

SpeechRequest lineSpeech(const CourseSource& source, const DialogueLine& line) {
    SpeechRequest request;
    request.text = line.text;
    request.what = "lesson " + std::to_string(line.lesson) + ", line " + std::to_string(line.number);
    request.voice.clear();
    if (const Speaker* speaker = source.speaker(line.lesson, line.speaker)) {
        request.voice = speaker->voice;
        request.pitch = speaker->pitch;
        request.rate = speaker->rate;
    }
    return request;
}

std::string trackNoteText(int track) {
    const int last = lessons::kTrackLines[static_cast<std::size_t>(track)].lines.last;
    const int lesson = lessons::lessonOfLine(last);
    std::string text = "End of lesson " + std::string(kNumberWords[static_cast<std::size_t>(lesson)]);
    if (lessons::kLessonLines[static_cast<std::size_t>(lesson - 1)].last != last) text += ", part one";
    return text + ".";
}

SpeechRequest trackNoteSpeech(int track) {
    SpeechRequest request;
    request.text = trackNoteText(track);
    request.voice = kNoteVoice;
    request.what = std::string(lessons::kTrackLines[static_cast<std::size_t>(track)].name) + ", its closing note";
    return request;
}

SpeechRequest narrationSpeech(const NarrationSegment& segment) {
    SpeechRequest request;
    request.text = segment.text;
    request.voice = segment.voice;
    request.what = "grammar clip " + segment.clip + ", segment " + std::to_string(segment.segment);
    return request;
}

std::vector<SpeechRequest> courseSpeech(const CourseSource& source) {
    std::vector<SpeechRequest> requests;
    for (const DialogueLine* line : source.allLines()) requests.push_back(lineSpeech(source, *line));
    for (int track = 0; track < lessons::kTrackCount; ++track) requests.push_back(trackNoteSpeech(track));
    for (const NarrationSegment& segment : source.narration) requests.push_back(narrationSpeech(segment));
    return requests;
}

}  // namespace build
