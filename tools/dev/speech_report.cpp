// speech-report: what a learner hears in a built package, measured from its
// decoded audio.
//
//   speech-report [--package DIR] [--source DIR] [--recognize | --lines] [--jobs N]
//
// Prints, as Markdown tables: the words a minute of speech per lesson and
// per speaker; each speaker's median pitch and the closest two speakers of
// each lesson in semitones; each grammar narration segment's speech and its
// longest silence. With --recognize, pocketsphinx (Debian's pocketsphinx
// with pocketsphinx-en-us) and then Whisper (openai/whisper-base, run by
// tools/dev/whisper_transcribe.py in build/meter-venv, which
// tools/dev/setup_meter.sh makes) transcribe every line and every grammar
// segment, and the word error rate against the source is given per lesson,
// per speaker, per voice and per grammar clip: a measure of how clearly the
// voices speak; --lines also prints every line the recognizer got
// wrong, with what it heard. Exits 1 when the package or the source does not load,
// 2 on a bad argument.

#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "content/package_loader.h"
#include "tools/course_source.h"
#include "tools/dev/speech_package.h"
#include "tools/speech.h"
#include "tools/speech_measure.h"

namespace fs = std::filesystem;
namespace M = build::measure;

namespace {

// A jobs value of 0 or less means "not chosen"; main replaces it with a count taken from the
// processors before anything reads it. The --lines flag switches on recognize as well, since there
// are no transcripts to list without a recognizer.
struct Options {
    std::string package = "build/package";
    std::string source = "content/course";
    bool recognize = false;
    bool lines = false;  // every line's transcript, with its errors
    int jobs = 0;
};

// Transcribes each piece with pocketsphinx_batch, `jobs` processes at once.
// Returns one transcript per piece ("" where the recognizer heard nothing).
std::vector<std::string> transcribe(const std::vector<const build::dev::HeardPiece*>& pieces, int jobs) {
    // The process id in the folder name keeps two reports running at the same time from
    // overwriting each other's audio and transcripts. The whole folder is removed once the
    // transcripts have been read.
    const fs::path dir = fs::temp_directory_path() / ("speech-report-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // One control file for each recognizer process. jobs must be at least 1, because the loop
    // below divides by it to pick a file; main guarantees that.
    std::vector<std::ofstream> controls;
    for (int j = 0; j < jobs; ++j) controls.emplace_back(dir / ("part" + std::to_string(j) + ".ctl"));
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        // 16-bit raw at the sound's rate (16 kHz, as the model wants).
        std::ofstream raw(dir / ("p" + std::to_string(i) + ".raw"), std::ios::binary);
        for (float s : pieces[i]->samples) {
            // Clamping comes before scaling because a decoded sample may overshoot full scale: 1.2
            // would become about 39320, which does not fit in 16 bits, whereas clamped it becomes
            // 32767. A sample of 0.5 becomes 16384, rounded from 16383.5.
            const auto v = static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767));
            raw.write(reinterpret_cast<const char*>(&v), 2);
        }
        // Pieces are dealt out in turn, so with 4 jobs piece 9 goes to part1. The name is written
        // without its extension, as -cepext adds .raw, and the recognizer repeats it after the
        // transcript, which is how the result finds its way back to the right slot whichever
        // process handled it.
        controls[i % static_cast<std::size_t>(jobs)] << "p" << i << "\n";
    }
    // Destroying the streams flushes and closes the control files. Without this the recognizers
    // could start on lists whose last entries are still in a buffer.
    controls.clear();
    const std::string model = "/usr/share/pocketsphinx/model/en-us/";
    std::string script;
    for (int j = 0; j < jobs; ++j) {
        const std::string part = (dir / ("part" + std::to_string(j))).string();
        // Each command ends in "&", so one shell starts all the processes side by side, and the
        // closing "wait" holds std::system until they have finished and their .hyp files can be
        // read.
        script += "pocketsphinx_batch -adcin yes -cepdir '" + dir.string() + "' -cepext .raw -samprate 16000 -ctl '" +
                  part + ".ctl' -hyp '" + part + ".hyp' -logfn /dev/null -hmm " + model + "en-us -lm " + model +
                  "en-us.lm.bin -dict " + model + "cmudict-en-us.dict & ";
    }
    script += "wait";
    if (std::system(script.c_str()) != 0) std::fprintf(stderr, "speech-report: pocketsphinx_batch failed\n");
    std::vector<std::string> heard(pieces.size());
    // Takes apart a line such as "good morning (p12 -4310)": group 1 is the transcript, group 2
    // the piece index 12, and the score is optional. The first group is greedy, so only the last
    // bracket is read as the name. A piece without a matching line keeps its empty string.
    const std::regex line(R"(^(.*) \(p(\d+)( -?\d+)?\)\s*$)");
    for (int j = 0; j < jobs; ++j) {
        std::ifstream hyp(dir / ("part" + std::to_string(j) + ".hyp"));
        for (std::string text; std::getline(hyp, text);) {
            std::smatch m;
            if (std::regex_match(text, m, line)) heard[std::stoul(m[2].str())] = m[1].str();
        }
    }
    fs::remove_all(dir);
    return heard;
}

// The rate is a fraction, so 0.125 prints as "12.5 %".
std::string percent(const M::WordErrors& e) {
    char b[32];
    std::snprintf(b, sizeof b, "%.1f %%", 100 * e.rate());
    return b;
}

// Narration source text without its pause marks.
std::string spokenNarration(const std::string& text) { return std::regex_replace(text, std::regex(R"(\[[^\]]*\])"), " "); }

// What the word error rates are reckoned against.
struct Recognized {
    // These are borrowed, not copied: main owns the objects and must keep them alive while the
    // reports run. The lines vector is indexed by course line number less one, so it has to stay
    // in course order.
    const build::dev::PackageSpeech& heard;
    const build::CourseSource& course;
    const std::vector<const build::DialogueLine*>& lines;
    bool listLines;
};

// The word error rate of one recognizer's transcripts (the lines, then the
// grammar segments) per lesson, speaker, voice and grammar clip.
void reportErrors(const char* name, const Recognized& r, const std::vector<std::string>& heardText) {
    // Ordered maps make the tables come out sorted by lesson, then by speaker label, with no
    // separate sorting step.
    std::map<int, M::WordErrors> byLesson;
    std::map<std::pair<int, std::string>, M::WordErrors> bySpeaker;
    std::map<std::string, M::WordErrors> byVoice, byClip;
    M::WordErrors lessonsTotal, grammarTotal;
    for (std::size_t i = 0; i < r.heard.lines.size(); ++i) {
        const build::dev::HeardLine& line = r.heard.lines[i];
        const build::DialogueLine& source = *r.lines[static_cast<std::size_t>(line.line - 1)];
        // The source goes through speakableText first because the synthesizer is given the text in
        // that form too; otherwise a spelling changed for speech would count as a recognition
        // error. Both sides are then split by the same words function.
        const M::WordErrors e = M::wordErrors(M::words(build::speakableText(source.text)), M::words(heardText[i]));
        if (r.listLines && e.errors > 0)
            std::printf("line %d (%s, %d errors): %s | heard: %s\n", line.line, source.speaker.c_str(), e.errors,
                        source.text.c_str(), heardText[i].c_str());
        byLesson[source.lesson] += e;
        bySpeaker[{source.lesson, source.speaker}] += e;
        const build::Speaker* s = r.course.speaker(source.lesson, source.speaker);
        byVoice[s ? s->voice : "?"] += e;
        lessonsTotal += e;
    }
    for (std::size_t i = 0; i < r.heard.segments.size(); ++i) {
        const build::dev::HeardSegment& segment = r.heard.segments[i];
        // These starting values stand if the source has no narration entry with this clip and
        // segment number.
        std::string text, voice = "slt";
        for (const build::NarrationSegment& s : r.course.narration)
            if (s.clip == segment.clip && s.segment == segment.segment) {
                text = spokenNarration(s.text);
                voice = s.voice;
            }
        // Grammar transcripts follow the dialogue ones in heardText: with 280 lines, the first
        // segment reads entry 280. This offset depends on the order in which main fills its list
        // of pieces.
        const M::WordErrors e =
            M::wordErrors(M::words(build::speakableText(text)), M::words(heardText[r.heard.lines.size() + i]));
        byClip[segment.clip] += e;
        // The suffix gives a voice's grammar narration its own row, so it is not mixed with the
        // dialogue spoken by the same voice.
        byVoice[voice + " (grammar)"] += e;
        grammarTotal += e;
    }
    std::printf("\n## Recognizer: word error rate (%s)\n\n| Lesson | Words | Errors | Rate |\n"
                "|---|---|---|---|\n", name);
    for (const auto& [lesson, e] : byLesson)
        std::printf("| %d | %d | %d | %s |\n", lesson, e.words, e.errors, percent(e).c_str());
    std::printf("| all lessons | %d | %d | %s |\n", lessonsTotal.words, lessonsTotal.errors, percent(lessonsTotal).c_str());
    std::printf("\n| Lesson | Speaker | Voice | Rate |\n|---|---|---|---|\n");
    for (const auto& [key, e] : bySpeaker) {
        const build::Speaker* s = r.course.speaker(key.first, key.second);
        std::printf("| %d | %s | %s | %s |\n", key.first, key.second.c_str(), s ? s->voice.c_str() : "?",
                    percent(e).c_str());
    }
    std::printf("\n| Voice | Words | Rate |\n|---|---|---|\n");
    for (const auto& [voice, e] : byVoice) std::printf("| %s | %d | %s |\n", voice.c_str(), e.words, percent(e).c_str());
    std::printf("\n| Grammar clip | Words | Rate |\n|---|---|---|\n");
    for (const auto& [clip, e] : byClip) std::printf("| %s | %d | %s |\n", clip.c_str(), e.words, percent(e).c_str());
    // The overall rate is taken from the two tallies added together rather than by averaging their
    // rates, so the part with more words weighs more.
    M::WordErrors all = lessonsTotal;
    all += grammarTotal;
    std::printf("| all grammar | %d | %s |\n\nOverall: %s of %d words (lessons %s, grammar %s).\n", grammarTotal.words,
                percent(grammarTotal).c_str(), percent(all).c_str(), all.words, percent(lessonsTotal).c_str(),
                percent(grammarTotal).c_str());
}

// The Python that runs Whisper: $COURSE_METER_PYTHON, or build/meter-venv's
// beside this program's folder.
fs::path meterPython(const char* program) {
    if (const char* set = std::getenv("COURSE_METER_PYTHON")) return set;
    // Two parents are stripped, the program's folder and the one above it: build/bin/speech-report
    // leads to build/meter-venv/bin/python. The path is made absolute first so that a short
    // relative one still has those parents to strip.
    return fs::absolute(program).parent_path().parent_path() / "meter-venv" / "bin" / "python";
}

// Transcribes each piece with tools/dev/whisper_transcribe.py.
std::optional<std::vector<std::string>> transcribeWithWhisper(const std::vector<const build::dev::HeardPiece*>& pieces,
                                                              const fs::path& python, int jobs) {
    const fs::path dir = fs::temp_directory_path() / ("speech-report-whisper-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream list(dir / "list.txt");
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const fs::path wav = dir / ("p" + std::to_string(i) + ".wav");
        SF_INFO info{};
        // Each WAV carries its own piece's rate in the header, unlike the raw files for
        // pocketsphinx, whose rate is fixed on the command line.
        info.samplerate = pieces[i]->rate;
        info.channels = 1;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        SNDFILE* file = sf_open(wav.c_str(), SFM_WRITE, &info);
        // A piece whose file cannot be opened is left off the list. The transcripts then come up
        // short, and the count check below rejects the whole run instead of letting later
        // transcripts slide onto the wrong pieces.
        if (!file) continue;
        sf_write_float(file, pieces[i]->samples.data(), static_cast<sf_count_t>(pieces[i]->samples.size()));
        sf_close(file);
        list << wav.string() << "\n";
    }
    // Closed explicitly so that the list is complete on disk before the script opens it.
    list.close();
    // COURSE_TOOLS_DIR must be a string literal, since it is joined to its neighbours at compile
    // time. Two threads for each of at most 4 workers keeps the load at about 8 threads, even when
    // jobs is larger.
    const std::string command = "OMP_NUM_THREADS=2 '" + python.string() + "' '" COURSE_TOOLS_DIR "/dev/whisper_transcribe.py' '" +
                                (dir / "list.txt").string() + "' '" + (dir / "out.txt").string() + "' --workers " +
                                std::to_string(std::min(jobs, 4)) + " 2>/dev/null";
    std::vector<std::string> heard;
    if (std::system(command.c_str()) == 0) {
        std::ifstream out(dir / "out.txt");
        // Results are matched by position: output line i belongs to piece i. An empty line is
        // therefore kept, as it stands for a piece in which nothing was heard.
        for (std::string text; std::getline(out, text);) heard.push_back(text);
    }
    fs::remove_all(dir);
    // With nothing but position to tie a transcript to its piece, any difference in count makes
    // the whole set unusable, so no partial result is returned. A command that failed ends up here
    // too, with an empty list.
    if (heard.size() != pieces.size()) {
        std::fprintf(stderr, "speech-report: Whisper failed (%s)\n", command.c_str());
        return std::nullopt;
    }
    return heard;
}

}  // namespace

// Package, source and decoded speech are all loaded before the first table is printed, so a
// loading failure leaves no half-written report on standard output. The measured tables come next
// and the slow recognizers last.
int main(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // An option that needs a value but stands last fails its i + 1 < argc test, falls through
        // to the final else and is reported as an unknown argument.
        if (a == "--package" && i + 1 < argc) options.package = argv[++i];
        else if (a == "--source" && i + 1 < argc) options.source = argv[++i];
        else if (a == "--recognize") options.recognize = true;
        else if (a == "--lines") options.recognize = options.lines = true;
        else if (a == "--jobs" && i + 1 < argc) options.jobs = std::atoi(argv[++i]);
        else {
            std::fprintf(stderr, "speech-report: unknown argument '%s'\n", a.c_str());
            return 2;
        }
    }
    // Text that atoi cannot read gives 0 and so lands here as well. The default is the number of
    // online processors held between 1 and 8: 16 processors give 8, and a sysconf failure of -1
    // gives 1. A positive --jobs value is taken as it is, even above 8.
    if (options.jobs <= 0) options.jobs = std::max(1, std::min(8, static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN))));

    auto library = content::loadPackage(options.package);
    if (!library) {
        std::fprintf(stderr, "speech-report: %s\n", library.error().message.c_str());
        return 1;
    }
    auto source = build::loadCourseSource(options.source);
    if (!source) {
        std::fprintf(stderr, "speech-report: %s\n", source.error().message.c_str());
        return 1;
    }
    auto heard = build::dev::hearPackage(library.value());
    if (!heard) {
        std::fprintf(stderr, "speech-report: %s\n", heard.error().message.c_str());
        return 1;
    }
    const build::CourseSource& course = source.value();
    // The pointers refer to lines held by the loaded source, so source must outlive this vector
    // and stay unchanged.
    const std::vector<const build::DialogueLine*> lines = course.allLines();

    // --- pace and pitch ---
    struct Tally {
        int words = 0;
        double seconds = 0;
        std::vector<double> pitches;
        M::WordErrors errors;
        // Words a minute, or 0 when no sound was measured: 30 words in 12 seconds give 150.
        double wpm() const { return seconds > 0 ? 60 * words / seconds : 0; }
    };
    std::map<int, Tally> byLesson;
    std::map<std::pair<int, std::string>, Tally> bySpeaker;
    for (const build::dev::HeardLine& line : heard.value().lines) {
        const build::DialogueLine& source = *lines[static_cast<std::size_t>(line.line - 1)];
        const int words = M::wordCount(source.text);
        // Pace is reckoned over the span of sound, not the piece's full length, because a piece
        // runs on to its cue frame and so includes the silent tail.
        const double seconds = M::soundSpan(line.samples, line.rate).seconds();
        // Taking both addresses at once is sound because inserting into a std::map does not move
        // the elements already there.
        for (Tally* t : {&byLesson[source.lesson], &bySpeaker[{source.lesson, source.speaker}]}) {
            t->words += words;
            t->seconds += seconds;
        }
        const std::vector<double> p = M::pitches(line.samples, line.rate);
        // Readings from all of a speaker's lines in a lesson are pooled, so the median is that of
        // the voice as a whole and long lines count for more. The table of closest speakers reads
        // the same pool.
        auto& all = bySpeaker[{source.lesson, source.speaker}].pitches;
        all.insert(all.end(), p.begin(), p.end());
    }

    std::printf("## Pace: words a minute of speech\n\n| Lesson | Words | Speech (s) | Words a minute |\n|---|---|---|---|\n");
    Tally course_;
    for (const auto& [lesson, t] : byLesson) {
        std::printf("| %d | %d | %.1f | %.0f |\n", lesson, t.words, t.seconds, t.wpm());
        // Words and seconds are summed so that the course pace is worked out from the totals; a
        // short lesson then weighs less than a long one.
        course_.words += t.words;
        course_.seconds += t.seconds;
    }
    std::printf("| all | %d | %.1f | %.0f |\n\n", course_.words, course_.seconds, course_.wpm());

    std::printf("## Speakers\n\n| Lesson | Speaker | Voice | Rate | Median pitch (Hz) | Words a minute |\n"
                "|---|---|---|---|---|---|\n");
    for (const auto& [key, t] : bySpeaker) {
        const build::Speaker* s = course.speaker(key.first, key.second);
        std::printf("| %d | %s | %s | %.2f | %.0f | %.0f |\n", key.first, key.second.c_str(), s ? s->voice.c_str() : "?",
                    s ? s->rate : 0.0, M::median(t.pitches), t.wpm());
    }
    std::printf("\n## Closest two speakers of each lesson\n\n| Lesson | Speakers | Same voice | Gap (semitones) |\n"
                "|---|---|---|---|\n");
    for (const build::Lesson& lesson : course.lessons) {
        double closest = 1e9;
        std::string pair;
        bool same = false;
        for (std::size_t a = 0; a < lesson.speakers.size(); ++a)
            for (std::size_t b = a + 1; b < lesson.speakers.size(); ++b) {
                // Starting b after a compares each pair once and no speaker with itself.
                const double pa = M::median(bySpeaker[{lesson.number, lesson.speakers[a].label}].pitches);
                const double pb = M::median(bySpeaker[{lesson.number, lesson.speakers[b].label}].pitches);
                // Semitones measure a ratio, so 100 and 200 Hz are 12 apart, just like 200 and
                // 400. Swapping the two speakers only changes the sign, which fabs removes.
                const double gap = std::fabs(M::semitones(pa, pb));
                if (gap < closest) {
                    closest = gap;
                    pair = lesson.speakers[a].label + " / " + lesson.speakers[b].label;
                    same = lesson.speakers[a].voice == lesson.speakers[b].voice;
                }
            }
        std::printf("| %d | %s | %s | %.1f |\n", lesson.number, pair.c_str(), same ? "yes" : "no", closest);
    }

    // --- grammar ---
    std::printf("\n## Grammar narration\n\n| Clip | Segment | Length (s) | Speech (s) | Words a minute | Between pauses | "
                "Longest silence (s) |\n|---|---|---|---|---|---|---|\n");
    double longest = 0, fastest = 0;
    std::string where;
    Tally grammarPace;
    for (const build::dev::HeardSegment& segment : heard.value().segments) {
        std::string text;
        for (const build::NarrationSegment& s : course.narration)
            if (s.clip == segment.clip && s.segment == segment.segment) text = spokenNarration(s.text);
        const int words = M::wordCount(text);
        const M::SoundSpan span = M::soundSpan(segment.samples, segment.rate);
        const double silence = M::longestSilence(segment.samples, segment.rate);
        // Speech time: the sounding windows and the short breaths between them.
        // Between pauses: without the breaks between sentences and the pauses.
        const double speaking = M::secondsBetweenPauses(segment.samples, segment.rate, M::kPauseSeconds);
        // Leaving out the pauses shows how fast the sentences themselves are spoken: 60 words over
        // a 30 second span are 120 words a minute, but 150 if only 24 seconds of it lie between
        // pauses. The test avoids dividing by zero for a silent segment.
        const double between = speaking > 0 ? 60 * words / speaking : 0.0;
        fastest = std::max(fastest, between);
        std::printf("| %s | %d | %.1f | %.1f | %.0f | %.0f | %.2f |\n", segment.clip.c_str(), segment.segment,
                    segment.seconds(), span.seconds(), span.seconds() > 0 ? 60 * words / span.seconds() : 0.0, between,
                    silence);
        grammarPace.words += words;
        grammarPace.seconds += span.seconds();
        // The strict comparison names the first segment when several share the longest silence.
        if (silence > longest) {
            longest = silence;
            where = segment.clip + " segment " + std::to_string(segment.segment);
        }
    }
    std::printf("\nLongest silence in any grammar segment: %.2f s (%s). Narration pace: %.0f words a minute; "
                "between pauses at most %.0f.\n",
                longest, where.c_str(), grammarPace.wpm(), fastest);

    if (!options.recognize) return 0;

    // --- the recognizers ---
    std::vector<const build::dev::HeardPiece*> pieces;
    // Lines first, then segments: reportErrors relies on this order to find each transcript. The
    // pointers reach into heard, which must not change while they are in use.
    for (const auto& l : heard.value().lines) pieces.push_back(&l);
    for (const auto& s : heard.value().segments) pieces.push_back(&s);
    const Recognized recognized{heard.value(), course, lines, options.lines};
    reportErrors("pocketsphinx, US English model", recognized, transcribe(pieces, options.jobs));
    const fs::path python = meterPython(argv[0]);
    // A missing Whisper setup is not treated as a failure: the pocketsphinx tables are already
    // printed, so the exit code stays 0. If Python is there but the transcription fails, the exit
    // code is 1.
    if (!fs::exists(python)) {
        std::printf("\nNo Whisper: %s is missing (tools/dev/setup_meter.sh makes it).\n", python.c_str());
        return 0;
    }
    const std::optional<std::vector<std::string>> whisper = transcribeWithWhisper(pieces, python, options.jobs);
    if (!whisper) return 1;
    reportErrors("Whisper base, openai/whisper-base", recognized, *whisper);
    return 0;
}
