// The narration of the built default package, measured from its decoded
// audio: every line speaks inside its own segment, from its label to before
// its cue frame; every grammar segment from its start to before the frame
// that turns the slide; each speaker at their own pitch. Then the sounds'
// size, the background loop, and the builder's checks on broken sources
// (course-build run as a process, sharing the build's speech cache).

#include <gtest/gtest.h>

#include <sndfile.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "content/package_loader.h"
#include "grammar/narration_clips.h"
#include "lessons/dialogue_lines.h"
#include "lessons/line_table.h"
#include "lessons/narration_tracks.h"
#include "tools/course_source.h"
#include "tests/support/default_package.h"
#include "tools/dev/speech_package.h"
#include "tools/speech_measure.h"
#include "tools/voices.h"

namespace fs = std::filesystem;
namespace M = build::measure;

namespace {

// --- the package and its sounds ----------------------------------------------------------

const rt::Library& package() { return test_support::defaultPackage(); }

const rt::ClipDef* clipOf(const std::string& symbol) {
    const rt::SymbolDef* def = package().find(symbol);
    return def && def->kind == rt::SymbolKind::Clip ? &def->clip() : nullptr;
}

// The clip of an instance along a path from the root ("grammar.Gsoundg.l1").
const rt::ClipDef* clipAt(std::string_view path) {
    const rt::ClipDef* clip = clipOf(package().rootSymbol);
    std::stringstream parts{std::string(path)};
    for (std::string name; clip && std::getline(parts, name, '.');) {
        const rt::ClipDef* next = nullptr;
        for (const rt::Placement& p : clip->children)
            if (p.instanceName == name) next = clipOf(p.symbol);
        clip = next;
    }
    return clip;
}

// A clip's sound, decoded, and its loudness in 10 ms windows.
class Heard {
public:
    explicit Heard(const rt::ClipDef& clip) {
        if (!clip.sound) return;
        SF_INFO info{};
        SNDFILE* file = sf_open(clip.sound->file.c_str(), SFM_READ, &info);
        if (!file) return;
        rate_ = info.samplerate;
        std::vector<float> block(4096 * static_cast<std::size_t>(info.channels));
        std::vector<float> samples;
        for (sf_count_t n; (n = sf_readf_float(file, block.data(), 4096)) > 0;)
            for (sf_count_t i = 0; i < n; ++i) samples.push_back(block[static_cast<std::size_t>(i * info.channels)]);
        sf_close(file);
        window_ = static_cast<std::size_t>(rate_ / 100);
        for (std::size_t at = 0; at + window_ <= samples.size(); at += window_) {
            double sum = 0;
            for (std::size_t i = at; i < at + window_; ++i) sum += double(samples[i]) * samples[i];
            rms_.push_back(std::sqrt(sum / window_));
        }
        start_ = clip.sound->startFrame;
        samples_ = std::move(samples);
    }

    bool ok() const { return rate_ > 0 && !rms_.empty(); }
    const std::vector<float>& samples() const { return samples_; }
    int rate() const { return rate_; }
    double frameRate() const { return package().frameRate; }

    // Seconds into the sound at which a frame of the clip begins.
    double secondsAt(int frame) const { return (frame - start_) / frameRate(); }

    // The loudest 10 ms window lying wholly within frames [from, to).
    double loudestBetween(int from, int to) const {
        double loudest = 0;
        for (std::size_t w = firstWindowFrom(secondsAt(from)); w < rms_.size() && windowEnd(w) <= secondsAt(to); ++w)
            loudest = std::max(loudest, rms_[w]);
        return loudest;
    }
    // Seconds from frame `from` to the first window at or over `level`
    // before frame `to`, or -1.
    double onsetAfter(int from, int to, double level) const {
        for (std::size_t w = firstWindowFrom(secondsAt(from)); w < rms_.size() && windowEnd(w) <= secondsAt(to); ++w)
            if (rms_[w] >= level) return windowStart(w) - secondsAt(from);
        return -1;
    }
    // Seconds from frame `from` to the end of the last window at or over
    // `level` before frame `to`, or -1.
    double lastSoundBefore(int from, int to, double level) const {
        double last = -1;
        for (std::size_t w = firstWindowFrom(secondsAt(from)); w < rms_.size() && windowEnd(w) <= secondsAt(to); ++w)
            if (rms_[w] >= level) last = windowEnd(w) - secondsAt(from);
        return last;
    }

private:
    double windowStart(std::size_t w) const { return static_cast<double>(w * window_) / rate_; }
    double windowEnd(std::size_t w) const { return static_cast<double>((w + 1) * window_) / rate_; }
    std::size_t firstWindowFrom(double seconds) const {
        return static_cast<std::size_t>(std::ceil(std::max(0.0, seconds) * rate_ / static_cast<double>(window_) - 1e-9));
    }

    int rate_ = 0, start_ = 1;
    std::size_t window_ = 0;
    std::vector<double> rms_;
    std::vector<float> samples_;
};

// Speech is well over this in its 10 ms windows; silence, and what the
// encoder smears around the edges of a sound, well under it.
constexpr double kSpeaking = 0.01;  // -40 dBFS
constexpr double kSilent = 0.003;   // -50 dBFS
// Speech begins this soon after the frame it is laid from.
constexpr double kOnset = 0.3;      // s

std::vector<int> framesWith(const rt::ClipDef& clip, std::string_view action) {
    std::vector<int> frames;
    for (const auto& [frame, a] : clip.actions)
        if (a.name == action) frames.push_back(frame);
    return frames;
}

// --- lesson tracks -----------------------------------------------------------------------------

TEST(NarrationPackage, EveryLineSpeaksInItsSegmentFromItsLabelToBeforeItsCue) {
    for (const lessons::TrackLines& carried : lessons::kTrackLines) {
        const std::string name(carried.name);
        SCOPED_TRACE(name);
        const rt::ClipDef* track = clipAt(name);
        ASSERT_NE(track, nullptr);
        const Heard heard(*track);
        ASSERT_TRUE(heard.ok()) << "the track's sound does not decode";
        const std::vector<int> cues = framesWith(*track, lessons::kCueAction);
        ASSERT_EQ(static_cast<int>(cues.size()), carried.lines.count() + 1);
        EXPECT_LT(heard.loudestBetween(1, 2), kSilent) << "frame 1 is the silent rest frame";

        for (int k = carried.lines.first; k <= carried.lines.last; ++k) {
            SCOPED_TRACE("line " + std::to_string(k));
            const int label = track->labels.at(lessons::narrationLabel(k));
            const auto cue = std::lower_bound(cues.begin(), cues.end(), label);
            ASSERT_NE(cue, cues.end());
            const int segmentStart = cue == cues.begin() ? 2 : *(cue - 1) + 1;
            // Nothing between the segment's start and the label; the line
            // from the label on; silence for the last frames before the cue.
            EXPECT_LT(heard.loudestBetween(segmentStart, label), kSilent);
            const double onset = heard.onsetAfter(label, *cue, kSpeaking);
            EXPECT_GE(onset, 0) << "no speech between the label (" << label << ") and the cue (" << *cue << ")";
            EXPECT_LT(onset, kOnset);
            EXPECT_LT(heard.loudestBetween(*cue - 6, *cue + 1), kSilent) << "speech runs up to cue " << *cue;
        }
        // The spare segment holds its note and nothing follows it.
        const int spareFrom = cues[cues.size() - 2] + 1, last = cues.back();
        EXPECT_GE(heard.onsetAfter(spareFrom, last, kSpeaking), 0) << "no note in the spare segment";
        EXPECT_LT(heard.loudestBetween(last - 6, track->frameCount + 1), kSilent);
    }
    // Line 1 replays from frame 3: frame 2 is silent.
    const rt::ClipDef* mysound = clipAt(lessons::kTrackNames[0]);
    ASSERT_NE(mysound, nullptr);
    EXPECT_LT(Heard(*mysound).loudestBetween(2, 3), kSilent);
}

// --- grammar clips ------------------------------------------------------------------------------

TEST(NarrationPackage, EveryGrammarSegmentSpeaksFromItsStartToBeforeItsTurn) {
    for (const grammar::NarrationClip& row : grammar::kNarrationClips) {
        const std::string name(row.name);
        SCOPED_TRACE(name);
        const rt::ClipDef* clip = clipAt(grammar::narrationPath(row.name));
        ASSERT_NE(clip, nullptr);
        const Heard heard(*clip);
        ASSERT_TRUE(heard.ok());
        EXPECT_LT(heard.loudestBetween(1, 2), kSilent);
        // A segment that a slide starts at a label starts there.
        std::set<int> labelled;
        for (const auto& [label, frame] : clip->labels) labelled.insert(frame);
        for (int segment = 1; segment <= row.segmentCount(); ++segment) {
            SCOPED_TRACE("segment " + std::to_string(segment));
            const int after = row.segmentAfter(segment), end = row.segmentEnd(segment);
            auto label = labelled.upper_bound(after);
            const bool startsAtLabel = segment > 1 && label != labelled.end() && *label < after + 8;
            const int start = segment == 1 ? grammar::kNarrationStartFrame : startsAtLabel ? *label : after + 1;
            EXPECT_LT(heard.loudestBetween(after + 1, start), kSilent);
            const double onset = heard.onsetAfter(start, end, kSpeaking);
            EXPECT_GE(onset, 0) << "no speech from frame " << start << " to " << end;
            EXPECT_LT(onset, kOnset + (startsAtLabel || segment == 1 ? 0 : 4 / heard.frameRate()));
            EXPECT_LT(heard.loudestBetween(end - 6, end + 1), kSilent) << "speech runs up to frame " << end;
            // The script fills most of its stretch.
            EXPECT_GT(heard.lastSoundBefore(start, end, kSpeaking), 0.5 * (end - start) / heard.frameRate());
        }
    }
}

// --- pace, thinking time and voices, as a learner hears them --------------------------------

const build::dev::PackageSpeech& heardSpeech() {
    static const build::dev::PackageSpeech speech = [] {
        auto heard = build::dev::hearPackage(package());
        if (!heard) {
            ADD_FAILURE() << heard.error().message;
            return build::dev::PackageSpeech{};
        }
        return std::move(heard).value();
    }();
    return speech;
}

const build::CourseSource& courseSource() {
    static const build::CourseSource course = [] {
        auto source = build::loadCourseSource(COURSE_SOURCE_DIR);
        if (!source) {
            ADD_FAILURE() << source.error().message;
            return build::CourseSource{};
        }
        return std::move(source).value();
    }();
    return course;
}

// Words of the source over the seconds from the first to the last sound of
// each decoded line: 150 to 170 a minute in each lesson, 145 to 175 for
// each speaker, so that no one in a lesson rushes or drags.
TEST(NarrationPackage, EveryLessonAndEverySpeakerIsSpokenAtALearnersPace) {
    const std::vector<const build::DialogueLine*> lines = courseSource().allLines();
    ASSERT_EQ(heardSpeech().lines.size(), 280u);
    ASSERT_EQ(lines.size(), 280u);
    std::map<int, std::pair<int, double>> byLesson;                      // words, seconds
    std::map<std::pair<int, std::string>, std::pair<int, double>> bySpeaker;
    for (const build::dev::HeardLine& line : heardSpeech().lines) {
        const build::DialogueLine& source = *lines[static_cast<std::size_t>(line.line - 1)];
        const M::SoundSpan span = M::soundSpan(line.samples, line.rate);
        ASSERT_TRUE(span.heard()) << "line " << line.line;
        for (auto* tally : {&byLesson[source.lesson], &bySpeaker[{source.lesson, source.speaker}]}) {
            tally->first += M::wordCount(source.text);
            tally->second += span.seconds();
        }
    }
    for (const auto& [lesson, tally] : byLesson) {
        const double wpm = 60 * tally.first / tally.second;
        EXPECT_GE(wpm, 150) << "lesson " << lesson;
        EXPECT_LE(wpm, 170) << "lesson " << lesson;
    }
    for (const auto& [who, tally] : bySpeaker) {
        const double wpm = 60 * tally.first / tally.second;
        EXPECT_GE(wpm, 145) << "lesson " << who.first << ", " << who.second;
        EXPECT_LE(wpm, 175) << "lesson " << who.first << ", " << who.second;
    }
}

// Every invitation to think is followed by a pause mark; every thinking
// pause leaves time to think of the answer and say it (3 s, and half a
// second for each word of the answer the narration then gives, 7 s at
// most); no other silence lasts 6 s; and between its pauses the narrator
// speaks at 170 words a minute at most.
TEST(NarrationPackage, EveryGrammarQuestionLeavesTimeToThinkAndTheNarratorTakesItCalmly) {
    ASSERT_FALSE(heardSpeech().segments.empty());
    for (const build::dev::HeardSegment& heard : heardSpeech().segments) {
        SCOPED_TRACE(heard.clip + " segment " + std::to_string(heard.segment));
        const build::NarrationSegment* script = nullptr;
        for (const build::NarrationSegment& s : courseSource().narration)
            if (s.clip == heard.clip && s.segment == heard.segment) script = &s;
        ASSERT_NE(script, nullptr);
        std::vector<double> asked;  // the thinking pauses, in order
        int words = 0;
        for (std::size_t i = 0; i < script->parts.size(); ++i) {
            words += M::wordCount(script->parts[i].text);
            if (script->parts[i].pauseAfter >= build::kThinkingPause) asked.push_back(script->parts[i].pauseAfter);
            if (i + 1 < script->parts.size() && script->parts[i].pauseAfter >= build::kThinkingPause)
                EXPECT_GE(script->parts[i].pauseAfter, build::thinkingPause(script->parts[i + 1].text) - 1e-9)
                    << "after \"" << script->parts[i].text << "\"";
            std::string text = script->parts[i].text;
            for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (text.find("take a moment") == std::string::npos) continue;
            bool paused = false;
            for (std::size_t j = i; j < std::min(i + 3, script->parts.size()); ++j)
                paused = paused || script->parts[j].pauseAfter >= build::kThinkingPause;
            EXPECT_TRUE(paused) << "no pause after \"" << script->parts[i].text << "\"";
        }
        // Each thinking pause heard, in order, at least as long as asked
        // and no longer than 7 s (a soft first sound or a window's rounding
        // aside); every other silence under 6 s.
        const std::vector<double> silences = M::innerSilences(heard.samples, heard.rate);
        std::size_t next = 0;
        for (double silence : silences) {
            if (next < asked.size() && silence >= asked[next] - 0.1) {
                EXPECT_LE(silence, build::kLongestPause + 0.05);
                ++next;
            } else {
                EXPECT_LT(silence, 6.0);
            }
        }
        EXPECT_EQ(next, asked.size()) << "a thinking pause is shorter than its answer needs";
        EXPECT_LE(M::longestSilence(heard.samples, heard.rate), build::kLongestPause + 0.05);
        const double speaking = M::secondsBetweenPauses(heard.samples, heard.rate, M::kPauseSeconds);
        ASSERT_GT(speaking, 0);
        EXPECT_LE(60 * words / speaking, 170.0) << words << " words in " << speaking << " s between pauses";
    }
}

// Within a lesson every two speakers are told apart: by voice, or on one
// voice by 2 semitones of pitch at least, measured from the decoded lines;
// and each speaks at their own pitch.
TEST(NarrationPackage, EverySpeakerOfALessonIsHeardApart) {
    const std::vector<const build::DialogueLine*> lines = courseSource().allLines();
    std::map<std::pair<int, std::string>, std::vector<double>> heardPitches;
    for (const build::dev::HeardLine& line : heardSpeech().lines) {
        const build::DialogueLine& source = *lines[static_cast<std::size_t>(line.line - 1)];
        const std::vector<double> p = M::pitches(line.samples, line.rate);
        auto& all = heardPitches[{source.lesson, source.speaker}];
        all.insert(all.end(), p.begin(), p.end());
    }
    for (const build::Lesson& lesson : courseSource().lessons) {
        SCOPED_TRACE("lesson " + std::to_string(lesson.number));
        std::vector<std::pair<const build::Speaker*, double>> measured;
        for (const build::Speaker& speaker : lesson.speakers) {
            SCOPED_TRACE(speaker.label + " (" + speaker.voice + ")");
            const build::VoiceInfo* voice = build::findVoice(speaker.voice);
            ASSERT_NE(voice, nullptr);
            const double wanted = speaker.pitch > 0 ? speaker.pitch : voice->ownPitch;
            const double pitch = M::median(heardPitches[{lesson.number, speaker.label}]);
            EXPECT_NEAR(pitch, wanted, wanted * 0.15);
            measured.push_back({&speaker, pitch});
        }
        for (std::size_t a = 0; a < measured.size(); ++a)
            for (std::size_t b = a + 1; b < measured.size(); ++b) {
                const build::Speaker& one = *measured[a].first;
                const build::Speaker& other = *measured[b].first;
                SCOPED_TRACE(one.label + " and " + other.label);
                if (one.voice != other.voice) continue;
                EXPECT_GE(std::fabs(M::semitones(measured[a].second, measured[b].second)), 2.0);
            }
    }
}

// --- size and the background loop ------------------------------------------------------------

TEST(NarrationPackage, TheSoundsTogetherStayUnder80MB) {
    std::set<std::string> files;
    for (const auto& [name, symbol] : package().symbols)
        if (symbol.kind == rt::SymbolKind::Clip && symbol.clip().sound) files.insert(symbol.clip().sound->file);
    std::uintmax_t total = 0;
    for (const std::string& file : files) total += fs::file_size(file);
    EXPECT_GE(files.size(), 14u);  // four tracks, eight grammar clips, two background layers
    EXPECT_LT(total, 80u * 1000 * 1000);
    RecordProperty("sound_bytes", std::to_string(total));
}

TEST(NarrationPackage, TheBackgroundLoopIsQuietAndJoinsWithoutASeam) {
    std::vector<float> mixed;
    for (const char* layer : {"soundbackground.soundown", "soundbackground.soundup"}) {
        SCOPED_TRACE(layer);
        const rt::ClipDef* clip = clipAt(layer);
        ASSERT_NE(clip, nullptr);
        const Heard heard(*clip);
        ASSERT_TRUE(heard.ok());
        const std::vector<float>& s = heard.samples();
        // The sound spans the clip's frames exactly, so the clip's wrap is
        // the sound's loop.
        EXPECT_NEAR(static_cast<double>(s.size()) / heard.rate(), clip->frameCount / heard.frameRate(), 1e-3);
        float largestStep = 0;
        for (std::size_t i = 1; i < s.size(); ++i) largestStep = std::max(largestStep, std::fabs(s[i] - s[i - 1]));
        EXPECT_LE(std::fabs(s.front() - s.back()), largestStep * 1.5f) << "a click where the loop joins";
        mixed.resize(std::max(mixed.size(), s.size()), 0.0f);
        for (std::size_t i = 0; i < s.size(); ++i) mixed[i] += s[i];
    }
    double energy = 0;
    for (float v : mixed) energy += double(v) * v;
    const double dbfs = 20 * std::log10(std::sqrt(energy / mixed.size()));
    EXPECT_NEAR(dbfs, -30, 1.5);
}

// --- the builder's checks ------------------------------------------------------------------------

// A copy of the course source with one change.
class BrokenSource {
public:
    BrokenSource() {
        static int serial = 0;
        dir_ = fs::temp_directory_path() / ("narration_source_" + std::to_string(::getpid()) + "_" + std::to_string(serial++));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "source");
        for (const auto& entry : fs::directory_iterator(COURSE_SOURCE_DIR))
            if (entry.path().extension() == ".txt") fs::copy_file(entry.path(), dir_ / "source" / entry.path().filename());
        // The recordings as they are: a changed line then has none, as after an author's edit.
        fs::create_directory_symlink(fs::path(COURSE_SOURCE_DIR) / "recordings", dir_ / "source" / "recordings");
    }
    ~BrokenSource() { fs::remove_all(dir_); }

    // Replaces the first line that starts with `start` (after any indent)
    // and comes after a line that starts with `after`.
    bool replaceLine(const std::string& file, const std::string& start, const std::string& with,
                     const std::string& after = "") const {
        std::ifstream in(dir_ / "source" / file);
        std::vector<std::string> lines;
        bool done = false, past = after.empty();
        for (std::string line; std::getline(in, line);) {
            const std::size_t text = line.find_first_not_of(' ');
            if (!past && line.rfind(after, 0) == 0) past = true;
            else if (past && !done && text != std::string::npos && line.compare(text, start.size(), start) == 0) {
                line = with;
                done = true;
            }
            lines.push_back(line);
        }
        std::ofstream out(dir_ / "source" / file, std::ios::trunc);
        for (const std::string& line : lines) out << line << '\n';
        return done;
    }

    struct Run {
        int exitCode = -1;
        std::string errors;
    };
    // course-build on the copy, with the build's speech cache.
    Run build() const {
        const fs::path errors = dir_ / "errors.txt";
        const std::string command = std::string("'") + COURSE_BUILD_PROGRAM + "' --source '" + (dir_ / "source").string() +
                                    "' --out '" + (dir_ / "package").string() + "' --cache '" + COURSE_BUILD_CACHE +
                                    "' --quiet 2>'" + errors.string() + "'";
        const int status = std::system(command.c_str());
        Run run;
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream in(errors);
        std::stringstream text;
        text << in.rdbuf();
        run.errors = text.str();
        return run;
    }
    bool wrotePackage() const { return fs::exists(dir_ / "package" / "manifest.json"); }

private:
    fs::path dir_;
};

const std::string kTooLong =
    "Well, she said that everyone in the whole department would have to move their desks, their computers, their "
    "files and all of their plants to the new building on the other side of the city by the end of next month.";

TEST(NarrationBuilder, ABrokenSourceStopsTheBuildWithOneMessageThatSaysWhereAndWhat) {
    const struct {
        const char* what;
        std::function<bool(const BrokenSource&)> breakIt;
        std::vector<std::string> said;
    } cases[] = {
        {"line 1 too long for its fixed segment",
         [](const BrokenSource& s) { return s.replaceLine("lesson01.txt", "l1man1: Hi Dan,", "l1man1: Hi, Dan. I'm back from my holiday at last, and I feel much better now."); },
         {"lessons: mysound: line 1 (lesson 1): its speech of ", "does not fit its segment, frames 2 to 155",
          "shorten it"}},
        {"a line too long for any segment",
         [](const BrokenSource& s) { return s.replaceLine("lesson04.txt", "l4woman1:", "l4woman1: " + kTooLong); },
         {"lessons: mysound2: line 90 (lesson 4): its speech of ", "is too long for any segment", "shorten it"}},
        {"a grammar script too long for its segment",
         [](const BrokenSource& s) {
             return s.replaceLine("grammar.txt", "text:", "text: " + kTooLong + " " + kTooLong, "[narration l4p3 12]");
         },
         {"grammar: l4p3: segment 12 (frames ", "its script takes ", "but the segment holds ", "shorten it"}},
        {"a speaker without a voice",
         [](const BrokenSource& s) { return s.replaceLine("lesson04.txt", "voice:", "# no voice"); },
         {"lesson04.txt:", "voice"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BrokenSource source;
        ASSERT_TRUE(c.breakIt(source));
        const BrokenSource::Run run = source.build();
        EXPECT_EQ(run.exitCode, 1) << run.errors;
        for (const std::string& part : c.said) EXPECT_NE(run.errors.find(part), std::string::npos) << run.errors;
        EXPECT_FALSE(source.wrotePackage());
    }
}

}  // namespace
