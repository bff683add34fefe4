/*
 * Turns the course source into requests for speech, each with a text, a voice and a label saying
 * where it belongs, and fits the sentences of a narration segment into its time. courseSpeech
 * gathers the requests from the dialogue lines, the closing notes of the tracks and the narration
 * sentences. layoutNarration works on durations alone, so it can run only once the length of each
 * sentence is known.
 */
#include "tools/course_speech.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "lessons/line_table.h"

namespace build {

namespace {

// The course's own voice, for what no speaker of a lesson says.
constexpr const char* kNoteVoice = "en_GB-cori-high";

// Indexed by lesson number without a bounds check, so a lesson above 10 needs a longer table.
const std::array<const char*, 11> kNumberWords{"zero", "one", "two",   "three", "four", "five",
                                               "six",  "seven", "eight", "nine",  "ten"};

}  // namespace

SpeechRequest lineSpeech(const CourseSource& source, const DialogueLine& line) {
    SpeechRequest request;
    request.text = line.text;
    request.what = "lesson " + std::to_string(line.lesson) + ", line " + std::to_string(line.number);
    // The voice stays empty when the lesson has no speaker with this label; pitch and rate then
    // keep their defaults.
    request.voice.clear();
    if (const Speaker* speaker = source.speaker(line.lesson, line.speaker)) {
        request.voice = speaker->voice;
        request.pitch = speaker->pitch;
        request.rate = speaker->rate;
    }
    return request;
}

// The track's last line decides the text: a track that stops inside lesson 3 gives "End of lesson
// three, part one.", one that reaches the lesson's last line "End of lesson three."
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

// `part` counts from 0 and at() throws when it is out of range; the label counts from 1.
SpeechRequest narrationSpeech(const NarrationSegment& segment, std::size_t part) {
    SpeechRequest request;
    request.text = segment.parts.at(part).text;
    request.voice = segment.voice;
    request.rate = segment.rate;
    request.what = "grammar clip " + segment.clip + ", segment " + std::to_string(segment.segment) + ", sentence " +
                   std::to_string(part + 1);
    return request;
}

// Returns the start of each sentence in seconds from the segment's start. pauses[i] belongs to the
// gap after sentence i; missing or zero entries mean a plain sentence break.
rt::Result<std::vector<double>> layoutNarration(const std::vector<double>& seconds, const std::vector<double>& pauses,
                                                double room) {
    const std::size_t n = seconds.size();
    double speech = 0;
    for (double s : seconds) speech += s;
    std::vector<double> gap(n > 0 ? n - 1 : 0), cap(gap.size());
    double breaks = 0, growth = 0;
    for (std::size_t i = 0; i < gap.size(); ++i) {
        // A pause asks for the silence heard, which the speech's own margins
        // begin, and a soft first sound (a breath, an h) draws out by a
        // few hundredths of a second.
        constexpr double kSoftOnset = 0.08;  // s
        const double asked =
            i < pauses.size() && pauses[i] > 0 ? std::max(0.0, pauses[i] - kSpeechMargins - kSoftOnset) : 0;
        gap[i] = asked > 0 ? asked : kSentenceBreak;
        // The cap is never below the gap, so a pause already longer than the limit keeps its
        // length and adds nothing to `growth`.
        cap[i] = std::max(gap[i], asked > 0 ? kLongestGrownPause : kLongestBreak);
        breaks += gap[i];
        growth += cap[i] - gap[i];
    }
    char text[160];
    if (speech + breaks > room + 1e-9) {
        std::snprintf(text, sizeof text, "its script takes %.1f s with its pauses, but the segment holds %.1f s; shorten it",
                      speech + breaks, room);
        return rt::Error{text};
    }
    // Every break grows by the same `extra` until it reaches its cap.
    const double spare = std::min(room - speech - breaks, growth);
    auto grown = [&](double extra) {
        double sum = 0;
        for (std::size_t i = 0; i < gap.size(); ++i) sum += std::min(gap[i] + extra, cap[i]) - gap[i];
        return sum;
    };
    // Bisection works because grown() never falls as `extra` rises. With gaps 0.5 and 2, caps 1
    // and 4 and 1.5 s to spare, `extra` nears 1: the first gap stops at 1, the second reaches 3.
    // Using `low` keeps the total within the spare time.
    double low = 0, high = kLongestGrownPause;
    for (int step = 0; step < 60; ++step) {
        const double mid = (low + high) / 2;
        (grown(mid) <= spare ? low : high) = mid;
    }
    std::vector<double> starts;
    double at = 0;
    for (std::size_t i = 0; i < n; ++i) {
        starts.push_back(at);
        at += seconds[i];
        if (i < gap.size()) at += std::min(gap[i] + low, cap[i]);
    }
    // No gap follows the last sentence, so `at` is now the end of speech.
    if (room - at > kLongestEndSilence) {
        std::snprintf(text, sizeof text,
                      "its script leaves %.1f s of silence at the end of the segment (at most %.1f s); give it more to say",
                      room - at, kLongestEndSilence);
        return rt::Error{text};
    }
    return starts;
}

std::vector<SpeechRequest> courseSpeech(const CourseSource& source) {
    std::vector<SpeechRequest> requests;
    for (const DialogueLine* line : source.allLines()) requests.push_back(lineSpeech(source, *line));
    for (int track = 0; track < lessons::kTrackCount; ++track) requests.push_back(trackNoteSpeech(track));
    for (const NarrationSegment& segment : source.narration)
        for (std::size_t part = 0; part < segment.parts.size(); ++part) requests.push_back(narrationSpeech(segment, part));
    return requests;
}

}  // namespace build
