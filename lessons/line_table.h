#pragma once
// The line table: the structure of the course's 280 dialogue lines. Which
// lesson each line belongs to, which narration track carries it, and which
// lines set the lesson title are fixed here; the text and the speaker of each
// line are content (the speaker comes as the line action's "speaker" arg).
//
// Header-only and constexpr, so that the content builder lays out the
// package from the same table the player runs on.

#include <array>
#include <string>
#include <string_view>

#include "lessons/names.h"

namespace lessons {

inline constexpr int kLineCount = 280;
inline constexpr int kLessonCount = 10;
inline constexpr int kTrackCount = 4;

// Both ends inclusive.
struct LineRange {
    int first = 0, last = 0;
    constexpr bool contains(int line) const { return line >= first && line <= last; }
    constexpr int count() const { return last - first + 1; }
};

// Lesson n (1-based) is kLessonLines[n - 1].
inline constexpr std::array<LineRange, kLessonCount> kLessonLines{{
    {1, 36},    {37, 70},   {71, 89},   {90, 115},  {116, 140},
    {141, 187}, {188, 214}, {215, 232}, {233, 253}, {254, 280},
}};

// Each track carries one unbroken run of lines.
struct TrackLines {
    std::string_view name;
    LineRange lines;
};

inline constexpr std::array<TrackLines, kTrackCount> kTrackLines{{
    {kTrackNames[0], {1, 80}},
    {kTrackNames[1], {81, 166}},
    {kTrackNames[2], {167, 238}},
    {kTrackNames[3], {239, 280}},
}};

// The lesson of a line, or 0 outside 1..280.
constexpr int lessonOfLine(int line) {
    for (int i = 0; i < kLessonCount; ++i)
        if (kLessonLines[i].contains(line)) return i + 1;
    return 0;
}

// Index into kTrackLines of the track that carries a line, or -1.
constexpr int trackOfLine(int line) {
    for (int i = 0; i < kTrackCount; ++i)
        if (kTrackLines[i].lines.contains(line)) return i;
    return -1;
}

// The first and last line of every lesson set the title, except the very last
// line of the course: it is only ever entered from the line before it, which
// already shows lesson 10's title.
constexpr bool isTitleLine(int line) {
    if (line == kLineCount) return false;
    for (const LineRange& lesson : kLessonLines)
        if (line == lesson.first || line == lesson.last) return true;
    return false;
}

// "s" and the line number: the line's narration label on its track.
inline std::string narrationLabel(int line) { return "s" + std::to_string(line); }

// The label of a lesson's first line on txtcon; lesson 1 has none (frame 1).
inline std::string lessonLabel(int lesson) {
    return lesson >= 2 ? "l" + std::to_string(lesson) : std::string();
}

// The speaker labels on persons: two per lesson ("nophoto" shows no picture
// and opens lessons 8 and 9, whose narrator has no portrait).
inline constexpr std::string_view kNoPhoto = "nophoto";
inline constexpr std::array<std::string_view, 20> kSpeakerLabels{
    "l1man1",   "l1man2",  "l2man1",   "l2man2",  "l3woman1", "l3man1",  "l4woman1",
    "l4man1",   "l5woman1", "l5man1",  "l6man1",  "l6man2",   "l7man1",  "l7man2",
    "nophoto",  "l8woman1", "l8man1",  "l9man1",  "l10man1",  "l10man2",
};

// The speaker labels a lesson's lines may show.
constexpr bool speakerBelongsToLesson(std::string_view speaker, int lesson) {
    if (speaker == kNoPhoto) return lesson == 8 || lesson == 9;
    if (speaker.size() < 2 || speaker[0] != 'l') return false;
    int n = 0;
    std::size_t i = 1;
    while (i < speaker.size() && speaker[i] >= '0' && speaker[i] <= '9') n = n * 10 + (speaker[i++] - '0');
    std::string_view rest = speaker.substr(i);
    return n == lesson && (rest.starts_with("man") || rest.starts_with("woman"));
}

}  // namespace lessons
