/*
 * Turns the speech lengths of a track's lines into frame numbers for its cues, labels and speech
 * starts. The layout first checks the fixed cues and the lengths, then tests the segments that
 * have both ends fixed, and finally spreads the movable cues between the third cue and the last
 * but one. Faults are gathered and returned in groups, so each later stage works only on numbers
 * that the earlier ones accepted. The small helpers at the top serve the error messages alone.
 */
#include "tools/cue_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

#include "lessons/line_table.h"

namespace build {

namespace {

std::string seconds(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f s", s);
    return buf;
}

// The number only feeds error messages, so an unknown track name yields 1 and does not make the
// layout fail.
int firstLineOf(std::string_view track) {
    for (const lessons::TrackLines& t : lessons::kTrackLines)
        if (t.name == track) return t.lines.first;
    return 1;
}

std::string lineName(int line) {
    std::string name = "line " + std::to_string(line);
    if (int lesson = lessons::lessonOfLine(line)) name += " (lesson " + std::to_string(lesson) + ")";
    return name;
}

}  // namespace

// The small amount comes off before rounding up, so 48.0000001 frames give 48 while 48.1 give 49.
// Zero seconds gives 0 frames.
int speechFrames(double seconds, double frameRate) {
    // A hair under a whole frame counts as that frame: lengths measured from
    // audio at 22050 Hz rarely land exactly on a frame boundary.
    return static_cast<int>(std::ceil(seconds * frameRate - 1e-6));
}

// Counts the steps from blank to non-blank, so a run of blanks adds no word and a hyphenated pair
// is one. Seven words give 2 s; one word would give 0.29 s and is raised to 0.5, as is empty text.
double estimateSpeechSeconds(std::string_view text) {
    int words = 0;
    bool inWord = false;
    for (char c : text) {
        bool space = c == ' ' || c == '\n' || c == '\t';
        if (!space && !inWord) ++words;
        inWord = !space;
    }
    return std::max(0.5, words / 3.5);
}

rt::Result<TrackLayout> layoutTrack(const lessons::TrackCues& fixedCues, std::vector<double> speechSeconds,
                                    double frameRate, const CueRules& rules) {
    const std::string track(fixedCues.name);
    const int n = fixedCues.cueCount;  // segments; the last is the spare one
    const int lines = n - 1;
    // Three cues at the front and two at the back are fixed, so with fewer than 5 the indexes
    // filled below would overlap. With exactly 5, the middle stretch is a single gap whose two
    // ends are both fixed.
    if (n < 5) return rt::Error{track + ": " + std::to_string(n) + " cue frames; a track needs at least 5"};
    // Written as a negated comparison so that NaN is refused too.
    if (!(frameRate > 0)) return rt::Error{track + ": frame rate must be positive"};
    if (static_cast<int>(speechSeconds.size()) != lines && static_cast<int>(speechSeconds.size()) != n)
        return rt::Error{track + ": " + std::to_string(speechSeconds.size()) + " speech lengths for " +
                         std::to_string(lines) + " lines"};
    const bool hasNote = static_cast<int>(speechSeconds.size()) == n;
    const int firstLine = firstLineOf(fixedCues.name);

    std::vector<int> cues(n, 0);
    cues[0] = fixedCues.firstCues[0];
    cues[1] = fixedCues.firstCues[1];
    cues[2] = fixedCues.firstCues[2];
    cues[n - 2] = fixedCues.lastCues[0];
    cues[n - 1] = fixedCues.lastCues[1];

    rt::ErrorList faults;
    auto fixedGap = [&](int i) {
        int gap = cues[i] - cues[i - 1];
        if (gap < lessons::kMinCueGap || gap > lessons::kMaxCueGap)
            faults.add(track + ": fixed cue frames " + std::to_string(cues[i - 1]) + " and " +
                       std::to_string(cues[i]) + " lie " + std::to_string(gap) + " frames apart, outside " +
                       std::to_string(lessons::kMinCueGap) + " to " + std::to_string(lessons::kMaxCueGap));
    };
    fixedGap(1);
    fixedGap(2);
    fixedGap(n - 1);
    // Only the order is tested here. Whether the stretch suits the lines inside it can be told
    // once their frame counts are known.
    if (cues[2] >= cues[n - 2])
        faults.add(track + ": the fixed cue frames are not increasing");

    std::vector<int> frames(speechSeconds.size());
    for (std::size_t i = 0; i < speechSeconds.size(); ++i) {
        double s = speechSeconds[i];
        if (!std::isfinite(s) || s < 0) {
            faults.add(track + ": " + lineName(firstLine + static_cast<int>(i)) + ": speech length " +
                       std::to_string(s) + " is not a length");
            // Keeps `frames` in step with `speechSeconds`; the fault just added makes the function
            // return before this zero is used.
            frames[i] = 0;
        } else {
            frames[i] = speechFrames(s, frameRate);
        }
    }
    if (!faults.empty()) return faults.asError();

    auto labelOf = [&](int segment, int previousCue) {
        return segment == 0 ? rules.firstLabelFrame : previousCue + 1 + rules.leadInFrames;
    };
    auto what = [&](int segment) {
        return segment < lines ? lineName(firstLine + segment) : std::string("the spare segment's note");
    };
    // A segment whose both ends are fixed: its speech must fit as it is.
    auto fitFixed = [&](int segment) {
        int previous = segment == 0 ? 1 : cues[segment - 1];
        int label = labelOf(segment, previous);
        // With the default rules and cues at 50 and 110, the label is at 54 and the room is 110 -
        // 12 - 54 = 44 frames: speech on 54 to 97, silence on 98 to 109, then the cue.
        int room = cues[segment] - rules.tailFrames - label;
        if (frames[segment] > room)
            faults.add(track + ": " + what(segment) + ": its speech of " + seconds(speechSeconds[segment]) +
                       " does not fit its segment, frames " + std::to_string(previous + 1) + " to " +
                       std::to_string(cues[segment]) + ", which holds at most " +
                       seconds(std::max(0, room) / frameRate) + " of speech; shorten it");
    };
    fitFixed(0);
    fitFixed(1);
    fitFixed(2);
    if (hasNote) fitFixed(n - 1);

    // The gaps ending at cues 3..n-2 move; the least each must be.
    const int overhead = 1 + rules.leadInFrames + rules.tailFrames;
    std::vector<int> least;
    for (int i = 3; i <= n - 2; ++i) {
        // The same sum as in fitFixed, solved for the gap: the default overhead is 1 + 3 + 12 =
        // 16, so 44 frames of speech need a gap of 60.
        int need = overhead + frames[i];
        if (need > lessons::kMaxCueGap)
            faults.add(track + ": " + what(i) + ": its speech of " + seconds(speechSeconds[i]) +
                       " is too long for any segment, which holds at most " +
                       seconds((lessons::kMaxCueGap - overhead) / frameRate) + " of speech; shorten it");
        least.push_back(std::max(lessons::kMinCueGap, need));
    }
    if (!faults.empty()) return faults.asError();

    const int span = cues[n - 2] - cues[2];
    const int count = static_cast<int>(least.size());
    const long needed = std::accumulate(least.begin(), least.end(), 0L);
    if (needed > span) {
        int longest = 3;
        for (int i = 3; i <= n - 2; ++i)
            if (frames[i] > frames[longest]) longest = i;
        return rt::Error{track + ": the speech of lines " + std::to_string(firstLine + 3) + " to " +
                         std::to_string(firstLine + n - 2) + " needs " + std::to_string(needed) +
                         " frames, but cue frames " + std::to_string(cues[2]) + " to " + std::to_string(cues[n - 2]) +
                         " leave " + std::to_string(span) + "; shorten some lines (the longest: " + what(longest) +
                         ", " + seconds(speechSeconds[longest]) + ")"};
    }
    // Even with every movable gap at its cap, the cues would fall short of the fixed one. This
    // test and the one before it ensure that the spare frames can be used up exactly.
    if (static_cast<long>(lessons::kMaxCueGap) * count < span)
        return rt::Error{track + ": cue frames " + std::to_string(cues[2]) + " to " + std::to_string(cues[n - 2]) +
                         " are too far apart for " + std::to_string(count) + " segments"};

    // Share the spare frames out evenly: every gap gets the same extra x
    // (capped at the largest gap), and the last few frames go one each to the
    // first gaps still below the cap.
    auto total = [&](int extra) {
        long sum = 0;
        for (int m : least) sum += std::min(lessons::kMaxCueGap, m + extra);
        return sum;
    };
    // Finds the largest extra whose total still fits. An extra of 0 is known to fit, because
    // total(0) equals `needed`, and the total never falls as the extra grows, so halving the range
    // is valid.
    int low = 0, high = lessons::kMaxCueGap;
    while (low < high) {
        // Rounds up, since with low = 3 and high = 4 rounding down would try 3 again and never
        // end.
        int mid = (low + high + 1) / 2;
        if (total(mid) <= span) low = mid;
        else high = mid - 1;
    }
    // Fewer frames remain than there are gaps below the cap, or one more extra would have fitted,
    // so a single pass places them. Least gaps of 40, 60 and 50 in a span of 170 get 6 each, which
    // makes 168; the 2 left over give 47, 67 and 56, if the cap allows.
    long rest = span - total(low);
    int cue = cues[2];
    for (int i = 0; i < count; ++i) {
        int gap = std::min(lessons::kMaxCueGap, least[i] + low);
        if (rest > 0 && gap < lessons::kMaxCueGap) {
            ++gap;
            --rest;
        }
        cue += gap;
        cues[3 + i] = cue;
    }
    assert(rest == 0 && cues[n - 2] == fixedCues.lastCues[0]);

    TrackLayout layout;
    layout.cueFrames = cues;
    for (int i = 0; i < lines; ++i) {
        int label = labelOf(i, i == 0 ? 1 : cues[i - 1]);
        layout.labelFrames.push_back(label);
        layout.speechStartFrames.push_back(label);
    }
    layout.spare.firstFrame = cues[n - 2] + 1;
    layout.spare.lastFrame = cues[n - 1];
    layout.spare.speechStartFrame = layout.spare.firstFrame + rules.leadInFrames;
    layout.frameCount = cues[n - 1];
    return layout;
}

}  // namespace build
