/*
 * Reads a folder of text files into one CourseSource and refuses it unless the course keeps its
 * fixed shape. A file is first split into records of keyed values; loaders then turn the records
 * into lessons, slides, narration and quiz frames and check them against tables of what must be
 * there. Faults gather in one shared list instead of ending the load, and a course is returned
 * only when that list is empty. The check across lessons has to wait until the lessons are loaded.
 * Separate helpers cut narration into sentences with pauses and fit a pause to the answer after
 * it.
 */
#include "tools/course_source.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string_view>

#include "grammar/narration_clips.h"
#include "grammar/slide_deck.h"
#include "lessons/line_table.h"
#include "practice/quiz.h"
#include "tools/speech_measure.h"
#include "tools/voices.h"

namespace build {

namespace {

// ---------------------------------------------------------------------------
// Records: the shape shared by every file of the course source.

struct Entry {
    std::string key;
    // Continuation lines are joined on with a line feed, each trimmed, so the value keeps its line
    // breaks but not its indentation.
    std::string value;
    // Counted from 1; the line of the key, even when the value runs on below it.
    int line = 0;
};

// One header with the values below it. "[slide gramar1 2]" gives the kind "slide" and the ids
// "gramar1" and "2"; ids stay text here, and the loaders check how many there are and parse the
// numbers.
struct Record {
    std::string kind;
    std::vector<std::string> ids;
    int line = 0;
    // Kept in file order, repeats included: readDialogue() relies on both, since a speaker's label
    // comes back as the key of many lines.
    std::vector<Entry> entries;
};

// Must outlive the Record and Entry pointers taken from it, as they point into its vectors; the
// loaders keep it as a local and copy out the strings they need.
struct SourceFile {
    std::string path;  // as it appears in messages
    std::vector<Record> records;
};

// Also drops a trailing carriage return, so files with Windows line endings read the same as
// others. The result is a view into the argument, valid only as long as that text is.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

std::string quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// True when `s` is well-formed UTF-8 (no overlong forms, no surrogates).
bool validUtf8(std::string_view s) {
    // Walks the text one character at a time: the lead byte gives the number of continuation bytes
    // and the first bits of the code point, and each continuation byte adds six more. C3 A9 gives
    // 0x03, then (0x03 << 6) | 0x29 = 0xE9.
    std::size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        int extra = 0;
        unsigned int cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // i + extra is the index of the character's last byte, so a sequence cut off by the end of
        // the text is refused before the loop would read past it.
        if (i + extra >= s.size()) return false;
        for (int k = 1; k <= extra; ++k) {
            unsigned char d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        // The smallest code point that needs this many continuation bytes, indexed by extra. C0 80
        // decodes to 0, below 0x80, and is refused as overlong. Entry 0 is a filler, as single
        // bytes do not get this far.
        static constexpr unsigned int kMinimum[] = {0, 0x80, 0x800, 0x10000};
        if (cp < kMinimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

// Splits source files into records and words the faults as path, line and message. It holds
// nothing but a reference to the fault list, which must outlive it, so one Reader serves the whole
// load and the faults gather in one place.
class Reader {
public:
    explicit Reader(rt::ErrorList& faults) : faults_(faults) {}

    void fault(const SourceFile& file, int line, const std::string& what) {
        faults_.add(file.path + ":" + std::to_string(line) + ": " + what);
    }
    // For faults with no line to point at, such as a record that is missing altogether.
    void fault(const SourceFile& file, const std::string& what) { faults_.add(file.path + ": " + what); }

    // Splits a file into records. Returns false when the file cannot be read;
    // faults in its lines are reported and the lines skipped.
    bool read(const std::string& dir, const std::string& name, SourceFile& file) {
        // Set before the file is opened, so that faults can name it. The parts are joined with one
        // slash whether or not dir ends in one, and an empty dir leaves the bare name.
        file.path = dir.empty() ? name : (dir.back() == '/' ? dir + name : dir + "/" + name);
        std::ifstream in(file.path, std::ios::binary);
        if (!in) {
            faults_.add(file.path + ": missing (cannot open the file)");
            return false;
        }
        std::string text;
        std::string raw;
        int number = 0;
        Entry* last = nullptr;  // the value an indented line continues
        while (std::getline(in, raw)) {
            ++number;
            // A UTF-8 byte order mark is dropped, or it would become part of the first line, and a
            // header there would no longer start with a bracket.
            if (number == 1 && raw.starts_with("\xEF\xBB\xBF")) raw.erase(0, 3);
            if (!validUtf8(raw)) {
                fault(file, number, "not UTF-8 text");
                continue;
            }
            std::string_view line = trim(raw);
            // Blank lines and comments are skipped before last is touched, so they may stand
            // inside a continued value without ending it; they leave no trace in it.
            if (line.empty() || line.front() == '#') continue;
            // Looked up in raw, since trim() has already taken the indentation off line. Two
            // spaces or a tab make a continuation; a single leading space does not, and such a
            // line is read as a header or a key.
            bool indented = raw.starts_with("  ") || raw.starts_with("\t");
            if (indented) {
                if (!last) {
                    fault(file, number, "indented line continues no value");
                    continue;
                }
                last->value += '\n';
                last->value += line;
                continue;
            }
            // Must be cleared before records or entries are added below, since growing either
            // vector may move what it points to. It also keeps an indented line after a header
            // from being joined to a value of the record before.
            last = nullptr;
            if (line.front() == '[') {
                // A lone opening bracket stops here as well, so the substr() below has at least
                // two characters to work on.
                if (line.back() != ']') {
                    fault(file, number, "record header must end with ]");
                    continue;
                }
                Record record;
                record.line = number;
                std::istringstream words(std::string(line.substr(1, line.size() - 2)));
                for (std::string word; words >> word;) {
                    if (record.kind.empty())
                        record.kind = word;
                    else
                        record.ids.push_back(word);
                }
                if (record.kind.empty()) {
                    fault(file, number, "empty record header []");
                    continue;
                }
                file.records.push_back(std::move(record));
                continue;
            }
            // The first colon splits the line, so a value may hold more of them: "l1man1: Listen:
            // it rains" has the key "l1man1" and the value "Listen: it rains".
            std::size_t colon = line.find(':');
            if (colon == std::string_view::npos || trim(line.substr(0, colon)).empty()) {
                fault(file, number, "expected `key: value`, a [record] header or an indented continuation");
                continue;
            }
            if (file.records.empty()) {
                fault(file, number, "value before the first [record] header");
                continue;
            }
            Entry entry;
            entry.key = trim(line.substr(0, colon));
            entry.value = trim(line.substr(colon + 1));
            entry.line = number;
            file.records.back().entries.push_back(std::move(entry));
            last = &file.records.back().entries.back();
        }
        return true;
    }

private:
    rt::ErrorList& faults_;
};

// Reads the fixed keys of a record: each known key at most once, unknown
// keys and missing required ones reported.
struct Fields {
    // Points into the record's entries, so the record must stay where it is while this is in use.
    // Empty values are not stored, so an entry found here has some text.
    std::map<std::string, const Entry*> found;
    const Entry* get(const std::string& key) const {
        auto it = found.find(key);
        return it == found.end() ? nullptr : it->second;
    }
    // An empty string stands for a missing key, so the loaders can fill their fields without a
    // check; readFields() has already reported a required key that is missing.
    std::string value(const std::string& key) const {
        const Entry* e = get(key);
        return e ? e->value : std::string();
    }
};

Fields readFields(Reader& reader, const SourceFile& file, const Record& record,
                  std::initializer_list<std::string_view> required, std::initializer_list<std::string_view> optional) {
    // An entry that fails one test skips the rest, so it gives one fault. Of two filled copies of
    // a key the first is kept. An empty first copy is reported but not stored, so a filled one
    // after it is taken without a fault of its own.
    Fields fields;
    auto known = [&](const std::string& key) {
        return std::find(required.begin(), required.end(), key) != required.end() ||
               std::find(optional.begin(), optional.end(), key) != optional.end();
    };
    for (const Entry& entry : record.entries) {
        if (!known(entry.key)) {
            reader.fault(file, entry.line, "[" + record.kind + "]: unknown key " + quoted(entry.key));
            continue;
        }
        if (fields.found.count(entry.key)) {
            reader.fault(file, entry.line,
                         "[" + record.kind + "]: " + quoted(entry.key) + " given twice (first on line " +
                             std::to_string(fields.found[entry.key]->line) + ")");
            continue;
        }
        if (entry.value.empty()) {
            reader.fault(file, entry.line, "[" + record.kind + "]: " + quoted(entry.key) + " is empty");
            continue;
        }
        fields.found[entry.key] = &entry;
    }
    // Looks at the raw entries as well as at found, so a required key that is there but empty is
    // reported once, as empty, and not as missing too.
    for (std::string_view key : required)
        if (!fields.found.count(std::string(key)) &&
            std::none_of(record.entries.begin(), record.entries.end(),
                         [&](const Entry& e) { return e.key == key; }))
            reader.fault(file, record.line, "[" + record.kind + "]: missing " + quoted(key));
    return fields;
}

// A whole number written in decimal, nothing else.
bool parseInt(std::string_view s, int& out) {
    // std::from_chars would take a minus sign for an int, so signs are refused first. The end
    // check turns away "12x", and the error code turns away numbers too big for an int; leading
    // zeros pass, so "02" reads as 2. On failure out may already hold the digits read, so callers
    // must go by the result.
    if (s.empty() || s.front() == '+' || s.front() == '-') return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

bool parseNumber(std::string_view s, double& out) {
    // Unlike parseInt() this lets a minus sign through and leaves the range to the caller. The
    // isfinite() test is needed because std::from_chars also accepts "inf" and "nan", and a nan
    // would slip past comparisons such as stretch < 0.5.
    if (s.empty() || s.front() == '+') return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size() && std::isfinite(out);
}

// ---------------------------------------------------------------------------
// The course's fixed structure.

struct SpeakerCount {
    std::string_view label;
    int lines;
};

// Per lesson, every speaker label with the number of lines that show it.
const std::array<std::vector<SpeakerCount>, lessons::kLessonCount> kLessonSpeakers{{
    {{"l1man1", 16}, {"l1man2", 20}},
    {{"l2man1", 13}, {"l2man2", 21}},
    {{"l3woman1", 7}, {"l3man1", 12}},
    {{"l4woman1", 11}, {"l4man1", 15}},
    {{"l5woman1", 12}, {"l5man1", 13}},
    {{"l6man1", 23}, {"l6man2", 24}},
    {{"l7man1", 14}, {"l7man2", 13}},
    {{"nophoto", 1}, {"l8woman1", 8}, {"l8man1", 9}},
    {{"nophoto", 1}, {"l9man1", 20}},
    {{"l10man1", 12}, {"l10man2", 15}},
}};

// Lines whose speaker the player relies on.
struct TellingRow {
    // Numbered through the whole course, not within a lesson.
    int line;
    std::string_view speaker;
};
constexpr std::array<TellingRow, 14> kTellingRows{{
    {1, "l1man1"},   {2, "l1man2"},    {36, "l1man1"},  {37, "l2man1"},  {43, "l2man1"},
    {44, "l2man2"},  {45, "l2man1"},   {80, "l3man1"},  {81, "l3woman1"}, {215, "nophoto"},
    {233, "nophoto"}, {239, "l9man1"}, {254, "l10man1"}, {280, "l10man2"},
}};

// Two speakers of one lesson on the same voice are told apart by this much
// pitch at least.
constexpr double kMinSemitonesApart = 2;

// The decks and narration clips the grammar section has.
using grammar::Deck;
using grammar::kDecks;
using grammar::kNarrationClips;
using grammar::NarrationClip;

// The quiz's frames: its items and dividers.
using practice::isQuizItem;
using practice::kQuizDividers;
using practice::kQuizFrames;
// The answers that hold an apostrophe; no other may.
constexpr std::array<int, 2> kApostropheItems{25, 27};

// The number is padded to two digits: lesson 3 is read from lesson03.txt, lesson 10 from
// lesson10.txt.
std::string lessonFileName(int lesson) {
    char name[32];
    std::snprintf(name, sizeof name, "lesson%02d.txt", lesson);
    return name;
}

std::string lineName(int line, int lesson) {
    return "line " + std::to_string(line) + " (lesson " + std::to_string(lesson) + ")";
}

// ---------------------------------------------------------------------------
// The files.

// [guide N]: a page of the home screen's guide, `heading`, `body` and an
// optional `control`.
void readGuidePage(Reader& reader, const SourceFile& file, const Record& record, std::map<int, const Record*>& pages,
                   CourseSource& course) {
    int n = 0;
    // The order of the tests matters: there must be exactly one id before ids[0] is read, and it
    // must parse before n is compared.
    if (record.ids.size() != 1 || !parseInt(record.ids[0], n) || n < 1 || n > kGuidePages) {
        reader.fault(file, record.line, "[guide] takes a page number, 1-" + std::to_string(kGuidePages));
        return;
    }
    if (const auto first = pages.find(n); first != pages.end()) {
        reader.fault(file, record.line,
                     "[guide " + std::to_string(n) + "] given twice (first on line " + std::to_string(first->second->line) + ")");
        return;
    }
    // Noted before the fields are read, so a page without its heading or body still counts as
    // given and is not reported as missing too. The pointer stays good because file.records no
    // longer grows once the file is read.
    pages[n] = &record;
    Fields f = readFields(reader, file, record, {"heading", "body"}, {"control"});
    course.guide.push_back({n, f.value("heading"), f.value("body"), f.value("control")});
}

void loadCourseFile(Reader& reader, const std::string& dir, CourseSource& course) {
    SourceFile file;
    if (!reader.read(dir, "course.txt", file)) return;
    const Record* found = nullptr;
    std::map<int, const Record*> pages;
    for (const Record& record : file.records) {
        if (record.kind == "guide") {
            readGuidePage(reader, file, record, pages, course);
            continue;
        }
        if (record.kind != "course") {
            reader.fault(file, record.line,
                         "unknown record [" + record.kind + "] (course.txt holds one [course] and the [guide] pages)");
            continue;
        }
        if (!record.ids.empty()) reader.fault(file, record.line, "[course] takes no id");
        // A second [course] is reported and dropped whole, so the values of the first stand.
        if (found) {
            reader.fault(file, record.line, "[course] given twice (first on line " + std::to_string(found->line) + ")");
            continue;
        }
        found = &record;
        Fields f = readFields(reader, file, record, {"title", "level", "about", "credits"}, {});
        course.title = f.value("title");
        course.level = f.value("level");
        course.about = f.value("about");
        course.credits = f.value("credits");
    }
    if (!found) reader.fault(file, "no [course] record");
    // Runs over the page numbers and not the records, since pages may come in any order in the
    // file; the sort below then puts them in page order.
    for (int n = 1; n <= kGuidePages; ++n)
        if (!pages.count(n)) reader.fault(file, "no [guide " + std::to_string(n) + "] (the guide has pages 1-" + std::to_string(kGuidePages) + ")");
    std::sort(course.guide.begin(), course.guide.end(), [](const GuidePage& a, const GuidePage& b) { return a.number < b.number; });
}

// A duration stretch ("rate"), 0.5 to 2; a fault names `who` and leaves
// `rate` as it was.
// A voice named by `entry`, if it names one that speaks; a name that is no
// voice is a fault and leaves `voice` as it was.
void readVoice(Reader& reader, const SourceFile& file, const Entry* entry, const std::string& who, std::string& voice) {
    // An absent key is no fault here: where a voice is required, readFields() has already reported
    // it.
    if (!entry) return;
    if (findVoice(entry->value))
        voice = entry->value;
    else
        reader.fault(file, entry->line, who + ": unknown voice " + quoted(entry->value) + " (use " + std::string(voiceList()) + ")");
}

void readRate(Reader& reader, const SourceFile& file, const Entry* entry, const std::string& who, double& rate) {
    if (!entry) return;
    // Parsed into a local, so that a refused value such as 3 does not reach rate. Both ends, 0.5
    // and 2, are allowed.
    double stretch = 1;
    if (!parseNumber(entry->value, stretch) || stretch < 0.5 || stretch > 2)
        reader.fault(file, entry->line, who + ": rate " + quoted(entry->value) + " must be 0.5 to 2");
    else
        rate = stretch;
}

void readSpeaker(Reader& reader, const SourceFile& file, const Record& record, Speaker& speaker) {
    // The nophoto speaker needs just a voice. Its name may be left out, and a look is accepted but
    // not kept.
    bool narrator = speaker.label == lessons::kNoPhoto;
    Fields f = narrator ? readFields(reader, file, record, {"voice"}, {"name", "pitch", "rate", "look"})
                        : readFields(reader, file, record, {"name", "voice", "look"}, {"pitch", "rate"});
    speaker.name = f.value("name");
    speaker.look = narrator ? std::string() : f.value("look");
    const std::string who = "speaker " + quoted(speaker.label);
    readVoice(reader, file, f.get("voice"), who, speaker.voice);
    // A pitch of 0 is let through beside 50 to 400 and means the voice's own: heardPitch() falls
    // back to it when pitch is not above 0. parseNumber() accepts a minus sign, but the lower
    // bound refuses -100.
    if (const Entry* pitch = f.get("pitch")) {
        double hz = 0;
        if (!parseNumber(pitch->value, hz) || (hz != 0 && (hz < 50 || hz > 400)))
            reader.fault(file, pitch->line, who + ": pitch " + quoted(pitch->value) + " must be 0 or 50 to 400 (Hz)");
        else
            speaker.pitch = hz;
    }
    readRate(reader, file, f.get("rate"), who, speaker.rate);
}

// The pitch a speaker is heard at: the set one, or the voice's own.
double heardPitch(const Speaker& speaker) {
    if (speaker.pitch > 0) return speaker.pitch;
    // With no known voice either, the result is 0; checkSpeakers() tests for that before it
    // divides.
    const VoiceInfo* voice = findVoice(speaker.voice);
    return voice ? voice->ownPitch : 0;
}

// Holds the dialogue against the fixed structure in passes that do not stop each other: the number
// of lines, each line's speaker and text, how often each of the cast shows, where nophoto stands,
// and the speakers of particular lines. One line left out can therefore give several faults: a
// short lesson, a speaker with too few lines, and wrong speakers further on.
void checkDialogue(Reader& reader, const SourceFile& file, int dialogueLine, Lesson& lesson) {
    // lesson.number must be 1 to kLessonCount, as it indexes both tables without a check;
    // loadCourseSource() counts within those bounds.
    const lessons::LineRange range = lessons::kLessonLines[lesson.number - 1];
    const std::vector<SpeakerCount>& cast = kLessonSpeakers[lesson.number - 1];
    const std::string name = "lesson " + std::to_string(lesson.number);

    if (static_cast<int>(lesson.lines.size()) != range.count())
        reader.fault(file, dialogueLine,
                     name + " has " + std::to_string(lesson.lines.size()) + " lines, needs " +
                         std::to_string(range.count()));

    std::map<std::string, int> shows;
    for (const DialogueLine& line : lesson.lines) {
        ++shows[line.speaker];
        bool inCast = std::any_of(cast.begin(), cast.end(), [&](const SpeakerCount& c) { return c.label == line.speaker; });
        if (!inCast) {
            // Chooses between two messages: one for a label that belongs to this lesson, or
            // nophoto, but is not in the cast, and one for a label from elsewhere.
            if (lessons::speakerBelongsToLesson(line.speaker, lesson.number) || line.speaker == lessons::kNoPhoto)
                reader.fault(file, line.sourceLine,
                             lineName(line.number, lesson.number) + ": speaker " + quoted(line.speaker) + " is not in " +
                                 name + "'s cast");
            else
                reader.fault(file, line.sourceLine,
                             lineName(line.number, lesson.number) + ": speaker label " + quoted(line.speaker) +
                                 " is not of " + name);
        }
        if (line.text.empty()) reader.fault(file, line.sourceLine, lineName(line.number, lesson.number) + ": no text");
    }
    for (const SpeakerCount& c : cast) {
        // The map gives 0 for a speaker with no line at all, who is then reported in the same way
        // as one with a wrong count.
        int n = shows[std::string(c.label)];
        if (n != c.lines)
            reader.fault(file, dialogueLine,
                         name + ": speaker " + quoted(c.label) + " shows on " + std::to_string(n) + " lines, needs " +
                             std::to_string(c.lines));
    }
    // nophoto opens its lesson and shows nowhere else.
    for (const DialogueLine& line : lesson.lines)
        if (line.speaker == lessons::kNoPhoto && line.number != range.first)
            reader.fault(file, line.sourceLine,
                         lineName(line.number, lesson.number) + ": \"nophoto\" only opens the lesson, on line " +
                             std::to_string(range.first));
    for (const TellingRow& row : kTellingRows) {
        if (!range.contains(row.line)) continue;
        std::size_t index = static_cast<std::size_t>(row.line - range.first);
        if (index >= lesson.lines.size()) continue;  // the count fault above says it
        const DialogueLine& line = lesson.lines[index];
        if (line.speaker != row.speaker)
            reader.fault(file, line.sourceLine,
                         lineName(row.line, lesson.number) + ": speaker " + quoted(line.speaker) + ", needs " +
                             quoted(row.speaker));
    }
}

void checkSpeakers(Reader& reader, const SourceFile& file, const std::map<std::string, int>& speakerLines,
                   Lesson& lesson) {
    const std::vector<SpeakerCount>& cast = kLessonSpeakers[lesson.number - 1];
    const std::string name = "lesson " + std::to_string(lesson.number);
    int lessonLine = speakerLines.count("") ? speakerLines.at("") : 1;
    for (const SpeakerCount& c : cast)
        if (!std::any_of(lesson.speakers.begin(), lesson.speakers.end(),
                         [&](const Speaker& s) { return s.label == c.label; }))
            reader.fault(file, lessonLine, name + ": no [speaker " + std::string(c.label) + "]");
    // Compares each pair once, as j starts past i, and places the fault at the later record.
    // Speakers on different voices pass whatever their pitch, and those whose voice was missing or
    // unknown are skipped, as that has its own fault.
    for (std::size_t i = 0; i < lesson.speakers.size(); ++i)
        for (std::size_t j = i + 1; j < lesson.speakers.size(); ++j) {
            const Speaker& a = lesson.speakers[i];
            const Speaker& b = lesson.speakers[j];
            if (a.voice.empty() || a.voice != b.voice) continue;
            const double low = std::min(heardPitch(a), heardPitch(b)), high = std::max(heardPitch(a), heardPitch(b));
            // The distance in semitones, 12 to the octave. For 100 and 110 Hz it is 12 *
            // log2(1.1), about 1.65, which is too close; 100 and 120 Hz give about 3.16. A low
            // pitch of 0 would divide by zero, so it counts as no distance.
            const double apart = low > 0 ? 12 * std::log2(high / low) : 0;
            // The tiny allowance keeps a pair set exactly 2 semitones apart from failing through
            // rounding.
            if (apart < kMinSemitonesApart - 1e-9) {
                char semitones[32];
                std::snprintf(semitones, sizeof semitones, "%.1f", apart);
                reader.fault(file, speakerLines.at(b.label),
                             name + ": speakers " + quoted(a.label) + " and " + quoted(b.label) + " sound alike (voice " +
                                 quoted(a.voice) + ", pitches " + semitones + " semitones apart; give another voice or " +
                                 "set them at least 2 semitones apart)");
            }
        }
}

// [lesson n]: the lesson's title, scene, goals and summary.
void readLessonHeader(Reader& reader, const SourceFile& file, const Record& record, int number, Lesson& lesson) {
    int id = 0;
    // The id must agree with the number the file name was made from, so a file copied for another
    // lesson and not renumbered is caught. The fields are read in any case, so that their faults
    // are reported in the same run.
    if (record.ids.size() != 1 || !parseInt(record.ids[0], id) || id != number)
        reader.fault(file, record.line, "the header must be [lesson " + std::to_string(number) + "]");
    Fields f = readFields(reader, file, record, {"title", "scene", "goals", "summary"}, {});
    lesson.title = f.value("title");
    lesson.scene = f.value("scene");
    lesson.goals = f.value("goals");
    lesson.summary = f.value("summary");
}

// [speaker label]: one of the lesson's cast, once; `speakerLines` keeps the
// line of each label read.
void readLessonSpeaker(Reader& reader, const SourceFile& file, const Record& record, int number, Lesson& lesson,
                       std::map<std::string, int>& speakerLines) {
    const std::string name = "lesson " + std::to_string(number);
    if (record.ids.size() != 1) {
        reader.fault(file, record.line, "[speaker] takes one speaker label: [speaker l" + std::to_string(number) +
                                            "man1]");
        return;
    }
    const std::string& label = record.ids[0];
    if (speakerLines.count(label)) {
        reader.fault(file, record.line,
                     "[speaker " + label + "] given twice (first on line " +
                         std::to_string(speakerLines[label]) + ")");
        return;
    }
    const std::vector<SpeakerCount>& cast = kLessonSpeakers[number - 1];
    if (std::none_of(cast.begin(), cast.end(), [&](const SpeakerCount& c) { return c.label == label; })) {
        reader.fault(file, record.line,
                     lessons::speakerBelongsToLesson(label, number) || label == lessons::kNoPhoto
                         ? "speaker " + quoted(label) + " is not in " + name + "'s cast"
                         : "speaker label " + quoted(label) + " is not of " + name);
        return;
    }
    // Stored only after the cast check, so a label outside the cast does not reach
    // lesson.speakers. checkSpeakers() looks lines up here with at(), which throws for a label it
    // lacks, so a speaker pushed below must have its entry.
    speakerLines[label] = record.line;
    Speaker speaker;
    speaker.label = label;
    speaker.sourceLine = record.line;
    readSpeaker(reader, file, record, speaker);
    lesson.speakers.push_back(std::move(speaker));
}

// [dialogue]: the lesson's lines, numbered on from its first in the line table.
void readDialogue(Reader& reader, const SourceFile& file, const Record& record, int number, Lesson& lesson) {
    if (!record.ids.empty()) reader.fault(file, record.line, "[dialogue] takes no id");
    int k = lessons::kLessonLines[number - 1].first;
    // The entries are read directly and not through readFields(), which would refuse a speaker's
    // second line as a repeated key.
    for (const Entry& entry : record.entries) {
        DialogueLine line;
        line.number = k++;
        line.lesson = number;
        line.speaker = entry.key;
        line.text = entry.value;
        line.sourceFile = file.path;
        line.sourceLine = entry.line;
        lesson.lines.push_back(std::move(line));
    }
}

// [vocabulary]: `word: meaning | example`, one an entry.
void readVocabulary(Reader& reader, const SourceFile& file, const Record& record, Lesson& lesson) {
    if (!record.ids.empty()) reader.fault(file, record.line, "[vocabulary] takes no id");
    for (const Entry& entry : record.entries) {
        std::size_t bar = entry.value.find('|');
        VocabularyItem item;
        item.word = entry.key;
        // Exactly one bar is needed; with none or two the word is reported and left out. "rain:
        // water from clouds | It may rain." has the meaning "water from clouds" and the example
        // "It may rain."
        if (bar == std::string::npos || entry.value.find('|', bar + 1) != std::string::npos) {
            reader.fault(file, entry.line,
                         "vocabulary " + quoted(entry.key) + ": write `word: meaning | example`");
            continue;
        }
        item.meaning = trim(std::string_view(entry.value).substr(0, bar));
        item.example = trim(std::string_view(entry.value).substr(bar + 1));
        if (item.meaning.empty() || item.example.empty()) {
            reader.fault(file, entry.line, "vocabulary " + quoted(entry.key) + ": meaning and example both needed");
            continue;
        }
        lesson.vocabulary.push_back(std::move(item));
    }
}

void loadLessonFile(Reader& reader, const std::string& dir, int number, Lesson& lesson) {
    // Set before the file is opened, so the lesson has its number even if the read fails.
    lesson.number = number;
    SourceFile file;
    if (!reader.read(dir, lessonFileName(number), file)) return;
    lesson.sourceFile = file.path;
    const std::string name = "lesson " + std::to_string(number);
    const Record* header = nullptr;
    const Record* dialogue = nullptr;
    const Record* vocabulary = nullptr;
    std::map<std::string, int> speakerLines;  // label -> its record's line; "" -> the lesson record's

    // Keeps the first record of a kind and refuses later ones. slot is a reference to the pointer,
    // so header, dialogue and vocabulary are set through it and still tell after the loop which
    // records were there.
    auto once = [&](const Record& record, const Record*& slot) {
        if (slot) {
            reader.fault(file, record.line,
                         "[" + record.kind + "] given twice (first on line " + std::to_string(slot->line) + ")");
            return false;
        }
        slot = &record;
        return true;
    };

    for (const Record& record : file.records) {
        if (record.kind == "lesson") {
            if (!once(record, header)) continue;
            speakerLines[""] = record.line;
            readLessonHeader(reader, file, record, number, lesson);
        } else if (record.kind == "speaker") {
            readLessonSpeaker(reader, file, record, number, lesson, speakerLines);
        } else if (record.kind == "dialogue") {
            if (once(record, dialogue)) readDialogue(reader, file, record, number, lesson);
        } else if (record.kind == "vocabulary") {
            if (once(record, vocabulary)) readVocabulary(reader, file, record, lesson);
        } else {
            reader.fault(file, record.line,
                         "unknown record [" + record.kind + "] (a lesson holds [lesson], [speaker], [dialogue], [vocabulary])");
        }
    }
    if (!header) reader.fault(file, "no [lesson " + std::to_string(number) + "] record");
    if (!dialogue)
        reader.fault(file, "no [dialogue] record");
    else
        checkDialogue(reader, file, dialogue->line, lesson);
    // Items that readVocabulary() dropped as faulty are not counted, so one bad entry in a list of
    // 8 gives this fault as well.
    if (!vocabulary)
        reader.fault(file, "no [vocabulary] record");
    else if (lesson.vocabulary.size() < 8 || lesson.vocabulary.size() > 12)
        reader.fault(file, vocabulary->line,
                     name + " has " + std::to_string(lesson.vocabulary.size()) + " vocabulary items, needs 8 to 12");
    // Has to wait for the end of the file: records may come in any order, and a missing speaker,
    // or two who sound alike, can be told only when the whole cast has been read.
    checkSpeakers(reader, file, speakerLines, lesson);
}

// Speakers are distinct people across the course: no two share a name or a
// look (the portraits are drawn from the look).
void checkCast(rt::ErrorList& faults, const std::vector<Lesson>& lessonList) {
    // emplace() leaves an existing entry as it is, so each name and look stays with the first
    // speaker who had it. Three speakers with one name give two faults, both pointing to the
    // first.
    std::map<std::string, std::string> names, looks;  // -> who has it
    for (const Lesson& lesson : lessonList)
        for (const Speaker& s : lesson.speakers) {
            // nophoto is in the casts of lessons 8 and 9, so the same name may come twice there
            // without a fault.
            if (s.label == lessons::kNoPhoto) continue;
            std::string who = "speaker " + quoted(s.label);
            std::string where = lesson.sourceFile + ":" + std::to_string(s.sourceLine) + ": " + who;
            if (!s.name.empty()) {
                auto [it, fresh] = names.emplace(s.name, who);
                if (!fresh) faults.add(where + ": name " + quoted(s.name) + " already belongs to " + it->second);
            }
            if (!s.look.empty()) {
                auto [it, fresh] = looks.emplace(s.look, who);
                if (!fresh) faults.add(where + ": the same look as " + it->second);
            }
        }
}

// [slide deck n]: a slide of a deck that has it, once.
void readSlide(Reader& reader, const SourceFile& file, const Record& record, const std::string& owner, int n,
               const std::string& id, std::map<std::pair<std::string, int>, int>& seen, CourseSource& course) {
    const Deck* deck = grammar::findDeck(owner);
    if (!deck) {
        reader.fault(file, record.line, "unknown deck " + quoted(owner) + " (gramar1 to gramar6)");
        return;
    }
    // findDeck() has to succeed first, since the number of slides allowed comes from the deck it
    // found.
    if (n < 1 || n > deck->slides) {
        reader.fault(file, record.line,
                     id + ": " + owner + " has slides 1 to " + std::to_string(deck->slides));
        return;
    }
    // Marked before the fields are read, so a slide without its body is not also listed as a
    // missing slide. loadGrammarFile() has already turned away a repeat.
    seen[{owner, n}] = record.line;
    Fields f = readFields(reader, file, record, {"heading", "body"}, {});
    course.slides.push_back(Slide{owner, n, f.value("heading"), f.value("body")});
}

// [narration clip n]: a segment of a narration clip that has it, once, with
// its voice and rate where it names them.
void readNarration(Reader& reader, const SourceFile& file, const Record& record, const std::string& owner, int n,
                   const std::string& id, std::map<std::pair<std::string, int>, int>& seen, CourseSource& course) {
    const NarrationClip* clip = grammar::findNarrationClip(owner);
    if (!clip) {
        reader.fault(file, record.line,
                     "unknown narration clip " + quoted(owner) + " (l1, l2, l3, l4p1, l4p2, l4p3, l5, l6)");
        return;
    }
    if (n < 1 || n > clip->segmentCount()) {
        reader.fault(file, record.line,
                     id + ": " + owner + " has segments 1 to " + std::to_string(clip->segmentCount()));
        return;
    }
    seen[{owner, n}] = record.line;
    Fields f = readFields(reader, file, record, {"text"}, {"voice", "rate"});
    NarrationSegment segment;
    segment.clip = owner;
    segment.segment = n;
    segment.text = f.value("text");
    if (auto parts = splitNarration(segment.text))
        segment.parts = std::move(parts).value();
    else
        reader.fault(file, f.get("text")->line, id + ": " + parts.error().message);
    // Neither key is required; a segment without them keeps the rate and voice that
    // NarrationSegment starts with.
    readRate(reader, file, f.get("rate"), id, segment.rate);
    readVoice(reader, file, f.get("voice"), id, segment.voice);
    course.narration.push_back(std::move(segment));
}

// "slide 3" or "slides 2, 5": the numbers 1..count that `seen` lacks for
// `owner`, named by `one` and `many`; empty when none is missing.
std::string missingOf(const std::map<std::pair<std::string, int>, int>& seen, const std::string& owner, int count,
                      const char* one, const char* many) {
    std::vector<std::string> missing;
    for (int n = 1; n <= count; ++n)
        if (!seen.count({owner, n})) missing.push_back(std::to_string(n));
    if (missing.empty()) return {};
    std::string list;
    for (const std::string& m : missing) list += (list.empty() ? "" : ", ") + m;
    return (missing.size() == 1 ? one : many) + list;
}

void loadGrammarFile(Reader& reader, const std::string& dir, CourseSource& course) {
    SourceFile file;
    if (!reader.read(dir, "grammar.txt", file)) return;
    // Keyed by owner and number together, since the numbers start again at 1 in each deck and
    // clip; the value is the record's line, for the message about a repeat.
    std::map<std::pair<std::string, int>, int> slideLines, narrationLines;
    for (const Record& record : file.records) {
        bool slide = record.kind == "slide";
        if (!slide && record.kind != "narration") {
            reader.fault(file, record.line,
                         "unknown record [" + record.kind + "] (grammar.txt holds [slide deck n] and [narration clip n])");
            continue;
        }
        int n = 0;
        // The number of ids is tested first, so ids[1] is there to be parsed and ids[0] can be
        // used as the owner below.
        if (record.ids.size() != 2 || !parseInt(record.ids[1], n)) {
            reader.fault(file, record.line,
                         slide ? "write [slide gramarN n], e.g. [slide gramar1 2]" : "write [narration clip n], e.g. [narration l1 1]");
            continue;
        }
        const std::string& owner = record.ids[0];
        auto& seen = slide ? slideLines : narrationLines;
        std::string id = "[" + record.kind + " " + owner + " " + std::to_string(n) + "]";
        if (seen.count({owner, n})) {
            reader.fault(file, record.line, id + " given twice (first on line " + std::to_string(seen[{owner, n}]) + ")");
            continue;
        }
        if (slide)
            readSlide(reader, file, record, owner, n, id, seen, course);
        else
            readNarration(reader, file, record, owner, n, id, seen, course);
    }
    for (const Deck& deck : kDecks) {
        const std::string missing = missingOf(slideLines, std::string(deck.name), deck.slides, "slide ", "slides ");
        if (!missing.empty())
            reader.fault(file, std::string(deck.name) + " needs " + std::to_string(deck.slides) + " slides; missing " + missing);
    }
    for (const NarrationClip& clip : kNarrationClips) {
        const std::string missing =
            missingOf(narrationLines, std::string(clip.name), clip.segmentCount(), "segment ", "segments ");
        if (!missing.empty())
            reader.fault(file, "narration " + std::string(clip.name) + " needs " + std::to_string(clip.segmentCount()) +
                                   " segments; missing " + missing);
    }
    // The place in kDecks, used as the sort key so that decks come in the table's order and not by
    // name. readSlide() keeps only slides of a deck it found, so an unknown deck does not reach
    // the sort. clipIndex does the same for the clips.
    auto deckIndex = [](const std::string& d) {
        return std::find_if(kDecks.begin(), kDecks.end(), [&](const Deck& k) { return k.name == d; }) - kDecks.begin();
    };
    auto clipIndex = [](const std::string& c) {
        return std::find_if(kNarrationClips.begin(), kNarrationClips.end(),
                            [&](const NarrationClip& k) { return k.name == c; }) -
               kNarrationClips.begin();
    };
    // Pairs compare by deck first and by number second, so slide 3 of one deck comes before slide
    // 1 of the next, however the file orders them.
    std::sort(course.slides.begin(), course.slides.end(), [&](const Slide& a, const Slide& b) {
        return std::pair(deckIndex(a.deck), a.number) < std::pair(deckIndex(b.deck), b.number);
    });
    std::sort(course.narration.begin(), course.narration.end(), [&](const NarrationSegment& a, const NarrationSegment& b) {
        return std::pair(clipIndex(a.clip), a.segment) < std::pair(clipIndex(b.clip), b.segment);
    });
}

// Plain ranges, so the answer does not depend on the locale, and a byte of a non-ASCII character
// is not a letter.
bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool isLower(char c) { return c >= 'a' && c <= 'z'; }
bool isLetter(char c) { return isUpper(c) || isLower(c); }

// The words of a text: runs of ASCII letters and apostrophes.
std::set<std::string> wordsOf(std::string_view text) {
    // Any other character ends a word. "Tom's bag, Tom!" gives "Tom's", "bag" and "Tom": the
    // apostrophe stays inside, so a possessive is a different word from the name.
    std::set<std::string> words;
    std::string word;
    for (char c : text) {
        if (isLetter(c) || c == '\'') {
            word += c;
        } else if (!word.empty()) {
            words.insert(word);
            word.clear();
        }
    }
    if (!word.empty()) words.insert(word);
    return words;
}

// The rules an expected answer keeps, so that a careful learner can type it
// exactly: the check compares character by character.
void checkAnswer(Reader& reader, const SourceFile& file, int line, const QuizItem& item) {
    const std::string& a = item.answer;
    const std::string who = "item " + std::to_string(item.number) + ": answer " + quoted(a);
    bool apostropheItem = std::find(kApostropheItems.begin(), kApostropheItems.end(), item.number) != kApostropheItems.end();
    if (a.size() < 11 || a.size() > 40)
        reader.fault(file, line, who + " has " + std::to_string(a.size()) + " characters, needs 11 to 40");
    // Stops at the first bad character, so this loop gives at most one fault an answer. An
    // apostrophe passes here for every item; which items may have one is checked below.
    for (char c : a) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u >= 0x80) {
            reader.fault(file, line, who + ": plain ASCII only (letters, spaces" +
                                         std::string(apostropheItem ? " and the ' apostrophe)" : ")"));
            break;
        }
        if (!isLetter(c) && c != ' ' && c != '\'') {
            reader.fault(file, line, who + ": " + quoted(std::string(1, c)) + " is not allowed (letters and spaces only" +
                                         std::string(apostropheItem ? ", and the ' apostrophe)" : ")"));
            break;
        }
    }
    bool hasApostrophe = a.find('\'') != std::string::npos;
    if (apostropheItem && !hasApostrophe)
        reader.fault(file, line, who + ": needs the ASCII apostrophe '");
    if (!apostropheItem && hasApostrophe)
        reader.fault(file, line, who + ": the apostrophe is kept for items 25 and 27");
    if (!a.empty() && (a.front() == ' ' || a.back() == ' ')) reader.fault(file, line, who + ": space at an end");
    if (a.find("  ") != std::string::npos) reader.fault(file, line, who + ": two spaces in a row");
    if (!a.empty() && !isLower(a.front())) reader.fault(file, line, who + ": must start with a lower-case letter");

    int words = 0;
    std::istringstream split(a);
    std::set<std::string> promptWords = wordsOf(item.prompt);
    for (std::string word; split >> word;) {
        ++words;
        bool capitalised = std::any_of(word.begin(), word.end(), isUpper);
        if (!capitalised || word == "I" || word.starts_with("I'")) continue;
        // Proper nouns are capitalised in the prompt as well; anything else
        // capitalised is a slip the learner could not guess.
        std::string bare;
        // word was split at white space and may still carry other characters; bare keeps just what
        // wordsOf() keeps, so that the two can be compared.
        for (char c : word)
            if (isLetter(c) || c == '\'') bare += c;
        // A possessive passes when the prompt has the name alone: "London's" is accepted if the
        // prompt says London. Otherwise the word must be in the prompt as written, capitals
        // included.
        if (bare.ends_with("'s") && promptWords.count(bare.substr(0, bare.size() - 2))) continue;
        if (!promptWords.count(bare))
            reader.fault(file, line, who + ": " + quoted(word) + " is capitalised but not a name in the prompt");
    }
    // A word is what stands between spaces, so "we don't know" counts as 3 and just passes.
    if (words < 3 || words > 8)
        reader.fault(file, line,
                     who + " has " + std::to_string(words) + (words == 1 ? " word" : " words") + ", needs 3 to 8");
}

void loadQuizFile(Reader& reader, const std::string& dir, CourseSource& course) {
    SourceFile file;
    if (!reader.read(dir, "quiz.txt", file)) return;
    // Items and dividers share one numbering, so an [item n] after a [divider n] with the same
    // number is a repeat.
    std::map<int, int> seen;  // frame -> record line
    for (const Record& record : file.records) {
        bool item = record.kind == "item";
        if (!item && record.kind != "divider") {
            reader.fault(file, record.line, "unknown record [" + record.kind + "] (quiz.txt holds [item n] and [divider n])");
            continue;
        }
        int n = 0;
        if (record.ids.size() != 1 || !parseInt(record.ids[0], n)) {
            reader.fault(file, record.line, "write [" + record.kind + " n] with a number n");
            continue;
        }
        std::string id = "[" + record.kind + " " + std::to_string(n) + "]";
        if (seen.count(n)) {
            reader.fault(file, record.line, id + ": frame " + std::to_string(n) + " given twice (first on line " +
                                                std::to_string(seen[n]) + ")");
            continue;
        }
        bool divider = std::find(kQuizDividers.begin(), kQuizDividers.end(), n) != kQuizDividers.end();
        // The number must suit the kind of record: 11 is a divider, so [item 11] and [divider 5]
        // are both refused.
        if (item ? !isQuizItem(n) : !divider) {
            reader.fault(file, record.line,
                         item ? id + ": items are numbered 1 to 10, 12 to 21 and 23 to 32"
                              : id + ": the dividers are 11 and 22");
            continue;
        }
        // Marked before the fields are read, so a frame with a missing prompt or text is not also
        // listed as a missing frame.
        seen[n] = record.line;
        if (item) {
            Fields f = readFields(reader, file, record, {"prompt", "answer"}, {});
            QuizItem quiz{n, f.value("prompt"), f.value("answer")};
            if (const Entry* answer = f.get("answer")) {
                // An answer continued on a second line is reported once and kept from
                // checkAnswer(), whose character test would refuse the line break as well.
                if (answer->value.find('\n') != std::string::npos)
                    reader.fault(file, answer->line, "item " + std::to_string(n) + ": the answer is one line");
                else
                    checkAnswer(reader, file, answer->line, quiz);
            }
            course.quiz.push_back(std::move(quiz));
        } else {
            Fields f = readFields(reader, file, record, {"text"}, {});
            course.quizDividers[n] = f.value("text");
        }
    }
    std::string missing;
    // A record refused for its number left no mark in seen, so typing [item 77] for [item 7] gives
    // two faults: the bad number, and 7 as missing.
    for (int n = 1; n <= kQuizFrames; ++n)
        if (!seen.count(n)) missing += (missing.empty() ? "" : ", ") + std::to_string(n);
    if (!missing.empty()) reader.fault(file, "missing items or dividers: " + missing);
    std::sort(course.quiz.begin(), course.quiz.end(), [](const QuizItem& a, const QuizItem& b) { return a.number < b.number; });
}

}  // namespace

std::vector<const DialogueLine*> CourseSource::allLines() const {
    // The pointers lead into lessons, so they hold only while this CourseSource lives and its
    // lessons and lines are not added to or removed. The order is that of the lessons and of the
    // lines within them.
    std::vector<const DialogueLine*> all;
    for (const Lesson& lesson : lessons)
        for (const DialogueLine& line : lesson.lines) all.push_back(&line);
    return all;
}

// Null when no lesson has the number; lessonTitle() and speaker() test for that. It goes by the
// stored number and not by position.
const Lesson* CourseSource::findLesson(int number) const {
    for (const Lesson& lesson : lessons)
        if (lesson.number == number) return &lesson;
    return nullptr;
}

std::string CourseSource::lessonTitle(int number) const {
    const Lesson* lesson = findLesson(number);
    // A lesson that is not there or has no title is called by its number, as in "Lesson 4".
    return lesson && !lesson->title.empty() ? lesson->title : "Lesson " + std::to_string(number);
}

const Speaker* CourseSource::speaker(int lesson, const std::string& label) const {
    // Labels are looked up within one lesson, since nophoto stands in more than one and may have
    // another voice there. An unknown lesson or label gives null.
    if (const Lesson* l = findLesson(lesson))
        for (const Speaker& s : l->speakers)
            if (s.label == label) return &s;
    return nullptr;
}

const Slide* CourseSource::findSlide(std::string_view deck, int number) const {
    for (const Slide& slide : slides)
        if (slide.deck == deck && slide.number == number) return &slide;
    return nullptr;
}

double thinkingPause(std::string_view answer) {
    constexpr std::string_view kLead = "the answer is";
    // substr() takes what there is, so an answer shorter than the lead is compared as it stands
    // and does not match. The cast to unsigned char is needed because std::tolower must not be
    // given a negative char.
    std::string lower(answer.substr(0, kLead.size()));
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == kLead) {
        const std::size_t colon = answer.find(':');
        answer.remove_prefix(colon == std::string_view::npos ? kLead.size() : colon + 1);
    }
    // Each word adds kThinkingPerWord, so five words ask for kThinkingPause + 5 * kThinkingPerWord
    // seconds, unless the cap below is lower.
    const int words = measure::wordCount(answer);
    // A tenth under the longest pause, so that the silence heard before a
    // soft first sound stays within it.
    return std::min(kLongestPause - 0.1, kThinkingPause + kThinkingPerWord * words);
}

rt::Result<std::vector<NarrationPart>> splitNarration(std::string_view text) {
    // Text gathers in sentence until a sentence end or a pause mark closes it into a part. "Look.
    // [pause] It rains." gives "Look." with a pause after it, then "It rains." with none. The
    // length of a plain [pause] is settled last, because it depends on the part that follows.
    std::vector<NarrationPart> parts;
    std::vector<std::size_t> thinking;  // the parts a plain [pause] follows
    std::string sentence;
    // Ends the current part, trimmed of spaces, with the pause after it. When just spaces have
    // gathered, the pause goes to the part before, and the longer of two pauses wins. False is
    // returned only for a pause with no part before it, so the result of close(0) can be ignored.
    auto close = [&](double pause) {
        const std::size_t a = sentence.find_first_not_of(' ');
        const std::size_t b = sentence.find_last_not_of(' ');
        if (a != std::string::npos) {
            parts.push_back({sentence.substr(a, b - a + 1), pause});
        } else if (pause > 0) {
            if (parts.empty()) return false;  // a pause before any words
            parts.back().pauseAfter = std::max(parts.back().pauseAfter, pause);
        }
        sentence.clear();
        return true;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '[') {
            const std::size_t end = text.find(']', i);
            if (end == std::string_view::npos) return rt::Error{"a pause mark without its closing ]"};
            const std::string mark(text.substr(i, end - i + 1));
            double seconds = kThinkingPause;
            if (mark == "[pause]") {
                // Notes which part the pause will follow. Words still in sentence are about to
                // become the part at parts.size(); otherwise it is the last part already there.
                // With neither, size() - 1 would wrap round, so nothing is noted and close() turns
                // the mark down below.
                if (!parts.empty() || sentence.find_first_not_of(' ') != std::string::npos)
                    thinking.push_back(sentence.find_first_not_of(' ') != std::string::npos ? parts.size() : parts.size() - 1);
            } else {
                char* after = nullptr;
                // The 7 skips "[pause " and the 8 also leaves out the closing bracket: "[pause 4]"
                // has 9 characters, so one is taken, the 4. A mark of another form gives an empty
                // number.
                const std::string number = mark.rfind("[pause ", 0) == 0 ? mark.substr(7, mark.size() - 8) : "";
                seconds = number.empty() ? 0 : std::strtod(number.c_str(), &after);
                // number is tested first, since after is still null when strtod() was not called.
                // The second test refuses text left over after the number, as in "[pause 4s]".
                if (number.empty() || *after != '\0')
                    return rt::Error{mark + ": not a pause mark (write [pause] or [pause 4])"};
                if (seconds < kShortestPause || seconds > kLongestPause) {
                    char range[64];
                    std::snprintf(range, sizeof range, ": a pause is %g to %g s", kShortestPause, kLongestPause);
                    return rt::Error{mark + range};
                }
            }
            if (!close(seconds)) return rt::Error{mark + ": a pause must follow some words"};
            // Moves to the closing bracket, and the loop's own step goes past it, so nothing of
            // the mark gets into a sentence.
            i = end;
            continue;
        }
        // Line breaks and tabs become spaces, so a sentence may run over several lines of the
        // source.
        sentence += c == '\n' || c == '\t' ? ' ' : c;
        // These characters end a sentence only before a space, a line break or the end of the
        // text, so "3.5" stays whole and "Really?!" is cut once. In "Go.[pause]" the pause mark
        // does the closing instead.
        const bool end = c == '.' || c == '?' || c == '!';
        if (end && (i + 1 == text.size() || text[i + 1] == ' ' || text[i + 1] == '\n')) close(0);
    }
    // Takes in last words that have no full stop after them.
    close(0);
    if (parts.empty()) return rt::Error{"no words to speak"};
    // Fits each plain [pause] to the part after it. A pause at the very end has no such part and
    // keeps kThinkingPause; max() lets a longer timed pause at the same place stand.
    for (std::size_t at : thinking)
        if (at + 1 < parts.size()) parts[at].pauseAfter = std::max(parts[at].pauseAfter, thinkingPause(parts[at + 1].text));
    return parts;
}

rt::Result<CourseSource> loadCourseSource(const std::string& dir) {
    rt::ErrorList faults;
    Reader reader(faults);
    CourseSource course;
    loadCourseFile(reader, dir, course);
    // Made full size first, so each lesson has the slot of its number, and a file that cannot be
    // read leaves the others in their places.
    course.lessons.resize(lessons::kLessonCount);
    for (int n = 1; n <= lessons::kLessonCount; ++n) loadLessonFile(reader, dir, n, course.lessons[n - 1]);
    // Needs the lessons loaded, as it compares speakers across them. It takes the fault list
    // itself and not the Reader, because the SourceFile of each lesson is gone by now and the path
    // comes from the lesson.
    checkCast(faults, course.lessons);
    loadGrammarFile(reader, dir, course);
    loadQuizFile(reader, dir, course);
    // A faulty file does not keep the next from being loaded, so one run reports on them all; a
    // single fault is enough to withhold the course.
    if (!faults.empty()) return faults.asError();
    return course;
}

}  // namespace build
