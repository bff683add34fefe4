/*
 * Measures loudness, silence and pitch in mono samples, and counts the word errors between a meant
 * text and a heard one. The silence functions build on windowLoudness: a window is silent when its
 * RMS is below the caller's level, so their times are multiples of kWindowSeconds. words brings
 * texts to one spelling, so that wordErrors, which compares strings exactly, does not count
 * spelling variants as errors. Nothing is kept between calls.
 */
#include "tools/speech_measure.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace build::measure {

// One RMS value for each full window; a shorter rest at the end is dropped, so a sound under one
// window gives an empty list.
std::vector<double> windowLoudness(std::span<const float> samples, int rate) {
    std::vector<double> loudness;
    const std::size_t window = static_cast<std::size_t>(rate * kWindowSeconds);
    // A window of no samples would never move the loop below forward.
    if (window == 0) return loudness;
    for (std::size_t at = 0; at + window <= samples.size(); at += window) {
        double sum = 0;
        for (std::size_t i = at; i < at + window; ++i) sum += double(samples[i]) * samples[i];
        loudness.push_back(std::sqrt(sum / static_cast<double>(window)));
    }
    return loudness;
}

SoundSpan soundSpan(std::span<const float> samples, int rate, double level) {
    const std::vector<double> loudness = windowLoudness(samples, rate);
    SoundSpan span;
    for (std::size_t w = 0; w < loudness.size(); ++w) {
        if (loudness[w] < level) continue;
        // A negative start means that no sound has been found yet. It is set once, while the end
        // follows each loud window: with windows 3 and 7 loud, the span runs from 3 to 8 windows.
        if (span.start < 0) span.start = static_cast<double>(w) * kWindowSeconds;
        span.end = static_cast<double>(w + 1) * kWindowSeconds;
    }
    return span;
}

// Silence at the start and the end counts here too, unlike in innerSilences.
double longestSilence(std::span<const float> samples, int rate, double level) {
    const std::vector<double> loudness = windowLoudness(samples, rate);
    std::size_t longest = 0, run = 0;
    for (double l : loudness) {
        run = l < level ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return static_cast<double>(longest) * kWindowSeconds;
}

std::vector<double> innerSilences(std::span<const float> samples, int rate, double level) {
    std::vector<double> runs;
    std::size_t run = 0;
    bool heard = false;
    for (double l : windowLoudness(samples, rate)) {
        if (l < level) {
            ++run;
            continue;
        }
        // A run is kept only when sound came before it and sound now ends it. Two silent windows,
        // a loud one, three silent, a loud one and a silent one give a single run of three.
        if (heard && run > 0) runs.push_back(static_cast<double>(run) * kWindowSeconds);
        heard = true;
        run = 0;
    }
    return runs;
}

// Shorter silences stay in as part of the speech: a span of 10 s with inner silences of 0.2 and
// 0.8 s and a pause of 0.5 gives 9.2 s.
double secondsBetweenPauses(std::span<const float> samples, int rate, double pause, double level) {
    double seconds = soundSpan(samples, rate, level).seconds();
    for (double silence : innerSilences(samples, rate, level))
        if (silence >= pause) seconds -= silence;
    return seconds;
}

// For each window, looks for the lag at which the sound best repeats itself, in the manner of the
// YIN method. At 16000 Hz the lags run from 35 to 265 samples, or about 457 down to 60 Hz. Windows
// without a clear repeat add nothing, so the list can be empty.
std::vector<double> pitches(std::span<const float> samples, int rate) {
    const std::size_t window = static_cast<std::size_t>(rate * 0.03), maxLag = static_cast<std::size_t>(rate / 60),
                      minLag = static_cast<std::size_t>(rate / 450);
    std::vector<double> found, d(maxLag + 1);
    // Leaves maxLag samples after the window, which the comparison at samples[i + lag] reads.
    // Windows overlap by half.
    for (std::size_t at = 0; at + window + maxLag < samples.size(); at += window / 2) {
        double energy = 0;
        for (std::size_t i = at; i < at + window; ++i) energy += double(samples[i]) * samples[i];
        if (std::sqrt(energy / static_cast<double>(window)) < 0.03) continue;  // unvoiced or quiet
        double running = 0;
        // Starts at 1, not minLag, because each difference is divided by the mean of those up to
        // its lag.
        for (std::size_t lag = 1; lag <= maxLag; ++lag) {
            double sum = 0;
            for (std::size_t i = at; i < at + window; ++i) {
                const double x = double(samples[i]) - samples[i + lag];
                sum += x * x;
            }
            running += sum;
            // Near 0 where the wave repeats, around 1 where it does not. Constant samples give no
            // difference at all and count as 1, so that they are not taken for a pitch.
            d[lag] = running > 0 ? sum * static_cast<double>(lag) / running : 1;
        }
        // Takes the first dip, not the deepest: twice the period matches about as well and would
        // give half the pitch. A lag of 80 at 16000 Hz is 200 Hz.
        for (std::size_t lag = minLag; lag < maxLag; ++lag)
            if (d[lag] < 0.15 && d[lag] <= d[lag + 1]) {
                found.push_back(double(rate) / static_cast<double>(lag));
                break;
            }
    }
    return found;
}

// Takes a copy, since nth_element reorders it. An even count gives the upper of the middle two: 1,
// 2, 3, 4 gives 3.
double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2), values.end());
    return values[values.size() / 2];
}

// Twelve for each doubling: 100 to 200 Hz is 12, and 200 to 100 is -12. Both must be above zero.
double semitones(double low, double high) { return 12 * std::log2(high / low); }

namespace {

// One spelling for what a recognizer may write either way: "OK" and "okay",
// "I'll" and "I will". A possessive or "is" in 's stays as it is.
// A whole number under a thousand as its words: "12" is "twelve", "105"
// "one hundred five".
void pushNumberWords(std::vector<std::string>& out, int n) {
    static constexpr std::string_view kOnes[] = {"zero", "one", "two", "three", "four", "five", "six",
                                                 "seven", "eight", "nine", "ten", "eleven", "twelve", "thirteen",
                                                 "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
    // The first two are never read, as numbers under 20 are dealt with before.
    static constexpr std::string_view kTens[] = {"", "", "twenty", "thirty", "forty", "fifty", "sixty", "seventy",
                                                 "eighty", "ninety"};
    if (n >= 100) {
        out.emplace_back(kOnes[n / 100]);
        out.emplace_back("hundred");
        n %= 100;
        // "200" ends as "two hundred", with no "zero" after it.
        if (n == 0) return;
    }
    if (n < 20) {
        out.emplace_back(kOnes[n]);
        return;
    }
    out.emplace_back(kTens[n / 10]);
    if (n % 10) out.emplace_back(kOnes[n % 10]);
}

void pushNormalised(std::vector<std::string>& out, std::string word) {
    if (word == "ok") word = "okay";
    // Three digits at most keep the number within pushNumberWords' tables: "007" becomes "seven",
    // while "2024" stays in digits.
    if (!word.empty() && word.size() <= 3 && word.find_first_not_of("0123456789") == std::string::npos) {
        pushNumberWords(out, std::stoi(word));
        return;
    }
    // Whole words whose stem cutting the ending would spoil: "won't" would leave "wo" and "can't"
    // "ca".
    static const struct {
        std::string_view suffix, whole, expanded;
    } contractions[] = {{"n't", "won't", "will"}, {"n't", "can't", "can"}, {"n't", "shan't", "shall"}};
    for (const auto& c : contractions)
        if (word == c.whole) {
            out.push_back(std::string(c.expanded));
            out.push_back("not");
            return;
        }
    static const std::pair<std::string_view, std::string_view> endings[] = {
        {"n't", "not"}, {"'ll", "will"}, {"'re", "are"}, {"'ve", "have"}, {"'m", "am"}, {"'d", "would"}};
    // The word must be longer than the ending, so that a stem is left: "don't" gives "do" and
    // "not".
    for (const auto& [ending, expanded] : endings)
        if (word.size() > ending.size() && word.compare(word.size() - ending.size(), ending.size(), ending) == 0) {
            out.push_back(word.substr(0, word.size() - ending.size()));
            out.push_back(std::string(expanded));
            return;
        }
    out.push_back(std::move(word));
}

}  // namespace

std::vector<std::string> words(std::string_view text) {
    std::vector<std::string> out;
    std::string word;
    // Ends the current word. Apostrophes at its end are closing quotes and go; those inside stay
    // for the contractions.
    auto flush = [&] {
        while (!word.empty() && word.back() == '\'') word.pop_back();
        if (!word.empty()) pushNormalised(out, std::move(word));
        // The word may have been moved from, so it is cleared before it is used again.
        word.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (std::isalnum(c)) {
            word += static_cast<char>(std::tolower(c));
        } else if (c == '\'' && !word.empty()) {
            word += '\'';
        } else if (c == 0xe2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
                   static_cast<unsigned char>(text[i + 2]) == 0x99 && !word.empty()) {
            word += '\'';  // a typographic apostrophe inside a word
            i += 2;
        } else {
            // Anything else parts words, hyphens included: "twenty-one" gives the same two words
            // as "21".
            flush();
        }
    }
    // The last word may have nothing after it to end it.
    flush();
    return out;
}

// Counts the pieces between blanks that hold a letter or digit: "well-known" is one, where words
// gives two, and a dash standing alone is none.
int wordCount(std::string_view text) {
    int count = 0;
    bool counted = false;
    for (char c : text) {
        const bool blank = c == ' ' || c == '\n' || c == '\t';
        if (blank) {
            counted = false;
            continue;
        }
        if (!counted && std::isalnum(static_cast<unsigned char>(c))) {
            ++count;
            counted = true;
        }
    }
    return count;
}

// The edit distance over words, where a missing, an added and a replaced word each cost 1, kept in
// two rows instead of a full table. "turn left here" heard as "turn here now" gives 2 errors in 3
// words. Added words count, so the errors can outnumber the meant words.
WordErrors wordErrors(const std::vector<std::string>& meant, const std::vector<std::string>& heard) {
    std::vector<int> row(heard.size() + 1), next(heard.size() + 1);
    // Against no meant words, each heard word is one too many.
    for (std::size_t j = 0; j <= heard.size(); ++j) row[j] = static_cast<int>(j);
    for (std::size_t i = 1; i <= meant.size(); ++i) {
        next[0] = static_cast<int>(i);
        for (std::size_t j = 1; j <= heard.size(); ++j)
            next[j] = std::min({row[j] + 1, next[j - 1] + 1, row[j - 1] + (meant[i - 1] == heard[j - 1] ? 0 : 1)});
        // The newest row is now in `row`, which is also where the answer is when nothing was
        // meant.
        std::swap(row, next);
    }
    return {row[heard.size()], static_cast<int>(meant.size())};
}

}  // namespace build::measure
