#pragma once
// Measures of spoken sound, shared by the builder's checks, the package
// tests and the speech report (tools/dev/speech_report.cpp): where speech
// is and where it is silent, how fast it goes, the pitch it is spoken at,
// and how far a transcript is from the words that were meant.
//
// Loudness is taken in 10 ms windows (root mean square, -1..1 samples).

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace build::measure {

// Speech is well over this in its 10 ms windows; silence, and what the
// encoder smears round the edges of a sound, well under it.
inline constexpr double kSpeakingLevel = 0.01;  // -40 dBFS
inline constexpr double kWindowSeconds = 0.01;

// The loudness of each whole window of `samples`.
std::vector<double> windowLoudness(std::span<const float> samples, int rate);

// Seconds from the start of `samples` to the start of the first and the end
// of the last window at or over `level`; both -1 when none is.
struct SoundSpan {
    double start = -1, end = -1;
    bool heard() const { return end >= 0; }
    double seconds() const { return heard() ? end - start : 0; }
};
SoundSpan soundSpan(std::span<const float> samples, int rate, double level = kSpeakingLevel);

// The longest run of windows under `level`, in seconds, anywhere in
// `samples` (the silence before the first sound and after the last count).
double longestSilence(std::span<const float> samples, int rate, double level = kSpeakingLevel);

// Each run of windows under `level` between two sounds, in seconds, in
// order: the pauses inside a piece of speech.
std::vector<double> innerSilences(std::span<const float> samples, int rate, double level = kSpeakingLevel);

// A silence this long or longer is a pause: every break the builder leaves
// between two sentences of a grammar script is one (0.35 s and the margins
// kept round each sentence's speech); the voice's own stops and commas are
// shorter.
inline constexpr double kPauseSeconds = 0.4;

// Seconds of `samples` from its first to its last sound, without the
// silences of `pause` seconds or more between: how long it speaks between
// its pauses.
double secondsBetweenPauses(std::span<const float> samples, int rate, double pause, double level = kSpeakingLevel);

// Pitch estimates, in Hz, of the voiced 30 ms windows (a YIN-style estimate:
// the first dip of the cumulative mean normalised difference under 0.15).
std::vector<double> pitches(std::span<const float> samples, int rate);

double median(std::vector<double> values);  // 0 for none

// The distance from `low` to `high` Hz in semitones (negative when high < low).
double semitones(double low, double high);

// The words of a text as a recognizer writes them: lower case, letters,
// digits and inner apostrophes; everything else separates words. Spellings
// a recognizer may write either way are made one: "OK" is "okay",
// "I'll", "don't", "we're" are "i will", "do not", "we are", and a number
// under a thousand is its words ("12" is "twelve"). Give it text as
// the voices read it (speakableText), so that "Café" is "cafe".
std::vector<std::string> words(std::string_view text);

// Words as a reader counts them for a pace: runs between blanks that hold
// a letter or a digit ("I'll" is one word, "→" none).
int wordCount(std::string_view text);

// Word errors of `heard` against `meant`: substitutions, insertions and
// deletions of the cheapest alignment (word-level edit distance).
struct WordErrors {
    int errors = 0, words = 0;  // words: of `meant`
    double rate() const { return words ? static_cast<double>(errors) / words : 0; }
    WordErrors& operator+=(const WordErrors& other) {
        errors += other.errors;
        words += other.words;
        return *this;
    }
};
WordErrors wordErrors(const std::vector<std::string>& meant, const std::vector<std::string>& heard);

}  // namespace build::measure
