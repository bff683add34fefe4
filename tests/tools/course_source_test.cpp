// The course source: the real course loads clean, and each kind of fault in
// it is reported with the file, the line and what is wrong, all at once.
//
// Broken sources are the real content/course/ copied to a temporary folder
// with one change, so every case also proves that the rest still passes.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "tools/course_source.h"

namespace fs = std::filesystem;

namespace {

// The suite only reads from this folder. Cases that change a file do so in a `SourceCopy`, so the
// real course stays as it is whatever a test does.
const std::string kRealSource = COURSE_SOURCE_DIR;

// Looks for the three course-wide files and not for the lessons. With these present and a lesson
// file absent the tests still run, and the loader reports the absent lesson as a fault.
bool realSourceComplete() {
    return fs::exists(kRealSource + "/grammar.txt") && fs::exists(kRealSource + "/quiz.txt") &&
           fs::exists(kRealSource + "/course.txt");
}

// Splits at '\n' alone, so a '\r' before it stays on the line. A final newline adds no empty last
// line: "a\nb\n" gives two lines, and an empty text gives none. The line counts that the cases
// compute from `read` depend on this.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A copy of the real course source that a case may break.
class SourceCopy {
public:
    // The process id keeps test programs running side by side apart, and the serial keeps the
    // copies within one program apart, since the table tests make a new copy for each row.
    SourceCopy() {
        static int serial = 0;
        dir_ = (fs::temp_directory_path() /
                ("course_source_test_" + std::to_string(::getpid()) + "_" + std::to_string(serial++)))
                   .string();
        // Clears what an earlier process with the same id may have left behind; `copy_file` throws
        // if its target already exists.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        for (const auto& entry : fs::directory_iterator(kRealSource))
            if (entry.path().extension() == ".txt") fs::copy_file(entry.path(), fs::path(dir_) / entry.path().filename());
    }
    // The folder lives as long as the object, so loading and every `lineOf` must happen while the
    // copy is in scope.
    ~SourceCopy() { fs::remove_all(dir_); }

    const std::string& dir() const { return dir_; }
    std::string path(const std::string& file) const { return dir_ + "/" + file; }

    // Reads the bytes unchanged, so a '\r' or a byte-order mark reaches the caller. A file that
    // can't be opened gives an empty list, which the editing helpers then report as a line not
    // found.
    std::vector<std::string> read(const std::string& file) const {
        std::ifstream in(path(file), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return splitLines(text.str());
    }
    // Rewrites the whole file and puts `end` after every element, the last included. An element
    // may hold a '\n' of its own and then becomes several lines in the file, which is how some
    // cases insert lines through a replacement.
    void write(const std::string& file, const std::vector<std::string>& lines, const char* end = "\n") const {
        std::ofstream out(path(file), std::ios::binary | std::ios::trunc);
        for (const std::string& line : lines) out << line << end;
    }

    // Replaces the first line equal to `from`; returns its 1-based number.
    int replaceLine(const std::string& file, const std::string& from, const std::string& to) const {
        std::vector<std::string> lines = read(file);
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i] == from) {
                // `to` may span several lines. The number returned is that of the first, so a case
                // whose fault lies on the second adds 1.
                lines[i] = to;
                write(file, lines);
                return static_cast<int>(i) + 1;
            }
        // A non-fatal failure: the file stays unchanged and the caller goes on with 0, which the
        // broken-source table also reads as "no line number". The message recorded here tells the
        // two apart.
        ADD_FAILURE() << file << " has no line " << from;
        return 0;
    }
    // Matches the whole line and removes only the first match. The number returned is where the
    // line stood, so afterwards it belongs to the line that followed.
    int removeLine(const std::string& file, const std::string& line) const {
        std::vector<std::string> lines = read(file);
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i] == line) {
                lines.erase(lines.begin() + static_cast<long>(i));
                write(file, lines);
                return static_cast<int>(i) + 1;
            }
        ADD_FAILURE() << file << " has no line " << line;
        return 0;
    }
    // Sets `key` of the record headed `header` to `value`, dropping the old
    // value's continuation lines; returns the line number of the key.
    int setValue(const std::string& file, const std::string& header, const std::string& key,
                 const std::string& value) const {
        std::vector<std::string> lines = read(file);
        bool inRecord = false;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // Each header line switches the flag on or off, so the same key in a neighbouring
            // record is left alone. The header must match in full, brackets included.
            if (lines[i].starts_with("[")) inRecord = lines[i] == header;
            if (inRecord && lines[i].starts_with(key + ":")) {
                // `value` may contain newlines, and with them further keys: "x\nmood: cheerful"
                // writes the key's line and a `mood` line below it, at the returned number plus 1.
                // The old continuation lines, known by their two leading spaces, are erased next;
                // left in place they would be read as part of the new value.
                lines[i] = key + ": " + value;
                while (i + 1 < lines.size() && lines[i + 1].starts_with("  ")) lines.erase(lines.begin() + static_cast<long>(i) + 1);
                write(file, lines);
                return static_cast<int>(i) + 1;
            }
        }
        ADD_FAILURE() << file << " has no " << key << " in " << header;
        return 0;
    }
    // Removes the record headed `header` up to the next header.
    int removeRecord(const std::string& file, const std::string& header) const {
        std::vector<std::string> lines = read(file);
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i] == header) {
                // `end` stops on the next header or at the end of the file, so the last record can
                // be removed too. Blank lines and comments between the two headers go with the
                // record.
                std::size_t end = i + 1;
                while (end < lines.size() && !lines[end].starts_with("[")) ++end;
                lines.erase(lines.begin() + static_cast<long>(i), lines.begin() + static_cast<long>(end));
                write(file, lines);
                return static_cast<int>(i) + 1;
            }
        ADD_FAILURE() << file << " has no " << header;
        return 0;
    }
    // Reads the file afresh, so the number is the one the loader will see, provided the call comes
    // after the last change to that file. Only the first equal line counts.
    int lineOf(const std::string& file, const std::string& line) const {
        std::vector<std::string> lines = read(file);
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i] == line) return static_cast<int>(i) + 1;
        ADD_FAILURE() << file << " has no line " << line;
        return 0;
    }
    // Adds the text directly at the end of the file with no newline before it, so the file must
    // already end in one for an appended header to start its own line.
    void append(const std::string& file, const std::string& text) const {
        std::ofstream out(path(file), std::ios::binary | std::ios::app);
        out << text;
    }

private:
    // The loader's messages start with this path as it was passed in, and `path` joins it with "/"
    // in the same way. The expected faults are compared as whole strings, so both spellings must
    // agree.
    std::string dir_;
};

// An empty list means that the source loaded. Otherwise the loader's single error message holds
// one fault per line, and splitting it gives the faults in the order reported.
std::vector<std::string> faultsOf(const std::string& dir) {
    rt::Result<build::CourseSource> source = build::loadCourseSource(dir);
    if (source) return {};
    return splitLines(source.error().message);
}

// Compares whole faults, so path, line and wording must all match. Other faults may stand beside
// the expected one, because a single change can break several rules at once.
bool has(const std::vector<std::string>& faults, const std::string& fault) {
    return std::find(faults.begin(), faults.end(), fault) != faults.end();
}

std::string listed(const std::vector<std::string>& faults) {
    std::string all;
    for (const std::string& f : faults) all += "  " + f + "\n";
    return all.empty() ? "  (none)\n" : all;
}

// A skip in `SetUp` keeps the test body from running, so no test here has to check for the source
// itself.
class CourseSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!realSourceComplete()) GTEST_SKIP() << "content/course/ is not complete yet";
    }
};

TEST_F(CourseSourceTest, RealCourseLoadsClean) {
    rt::Result<build::CourseSource> source = build::loadCourseSource(kRealSource);
    // Fatal, because everything below reads the loaded value, which exists only on success.
    ASSERT_TRUE(source.ok()) << source.error().message;
    const build::CourseSource& course = source.value();

    EXPECT_FALSE(course.title.empty());
    ASSERT_EQ(course.lessons.size(), 10u);
    std::vector<const build::DialogueLine*> lines = course.allLines();
    // Fatal as well: the fixed indexes 80 and 214 further down need the full list.
    ASSERT_EQ(lines.size(), 280u);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE("line " + std::to_string(i + 1));
        EXPECT_EQ(lines[i]->number, static_cast<int>(i) + 1);
        EXPECT_FALSE(lines[i]->text.empty());
        const build::Speaker* speaker = course.speaker(lines[i]->lesson, lines[i]->speaker);
        ASSERT_NE(speaker, nullptr);
        EXPECT_FALSE(speaker->voice.empty());
    }
    EXPECT_EQ(lines[80]->speaker, "l3woman1");
    EXPECT_EQ(lines[80]->lesson, 3);
    EXPECT_EQ(lines[214]->speaker, "nophoto");

    for (const build::Lesson& lesson : course.lessons) {
        SCOPED_TRACE("lesson " + std::to_string(lesson.number));
        EXPECT_FALSE(lesson.title.empty());
        EXPECT_FALSE(lesson.summary.empty());
        // A lower bound, so a lesson may gain vocabulary without a change here, while the counts
        // of lessons, lines, slides, narration and quiz items are exact.
        EXPECT_GE(lesson.vocabulary.size(), 8u);
        for (const build::VocabularyItem& item : lesson.vocabulary) {
            EXPECT_FALSE(item.meaning.empty()) << item.word;
            EXPECT_FALSE(item.example.empty()) << item.word;
        }
    }
    // One term for each deck, 36 slides in all. The third term is the 8 slides of gramar3 and the
    // last the 3 of gramar6, the same sizes that the faults for a missing and a surplus slide
    // quote.
    EXPECT_EQ(course.slides.size(), 14u + 3 + 8 + 4 + 4 + 3);
    EXPECT_EQ(course.slides.front().deck, "gramar1");
    EXPECT_EQ(course.slides.front().number, 1);
    EXPECT_EQ(course.narration.size(), 31u);
    EXPECT_EQ(course.narration.front().clip, "l1");
    // Items and dividers share one numbering from 1 to 32. The items take 1 to 10, 12 to 21 and 23
    // to 32, which makes 30, and the two dividers fill the gaps at 11 and 22.
    EXPECT_EQ(course.quiz.size(), 30u);
    EXPECT_EQ(course.quizDividers.size(), 2u);
}

// The label alone doesn't identify a speaker: "nophoto" exists in lessons 8 and 9, so the lookup
// needs the lesson too. A label from another lesson and a lesson number past the tenth both give
// null.
TEST_F(CourseSourceTest, SpeakerLooksUpWithinItsLessonOnly) {
    rt::Result<build::CourseSource> source = build::loadCourseSource(kRealSource);
    ASSERT_TRUE(source.ok()) << source.error().message;
    const build::CourseSource& course = source.value();
    ASSERT_NE(course.speaker(3, "l3woman1"), nullptr);
    EXPECT_EQ(course.speaker(3, "l3woman1")->label, "l3woman1");
    EXPECT_EQ(course.speaker(4, "l3woman1"), nullptr);
    EXPECT_NE(course.speaker(8, "nophoto"), nullptr);
    EXPECT_NE(course.speaker(9, "nophoto"), nullptr);
    EXPECT_EQ(course.speaker(1, "nophoto"), nullptr);
    EXPECT_EQ(course.speaker(11, "l1man1"), nullptr);
}

// One broken source per row: the change, and the fault it must give as
// "<file>:<line>: <text>" (line 0: no line number, "<file>: <text>").
struct BrokenCase {
    std::string name;
    std::function<int(const SourceCopy&)> breakIt;  // returns the fault's line
    // The bare file name; the test puts the copy's folder in front of it, since that folder
    // differs from row to row.
    std::string file;
    std::string fault;
};

// Each `breakIt` changes the files first and asks for the line last, so the number fits the text
// as the loader will read it. Rows don't build on each other, because every one gets a fresh copy.
std::vector<BrokenCase> brokenCases() {
    return {
        {"a lesson one line short",
         [](const SourceCopy& s) {
             s.removeLine("lesson03.txt", "l3man1: She'll say she told me so!");
             // A line that isn't there has no place of its own, so a wrong count is reported at
             // the [dialogue] header.
             return s.lineOf("lesson03.txt", "[dialogue]");
         },
         "lesson03.txt", "lesson 3 has 18 lines, needs 19"},
        {"a lesson one line long",
         [](const SourceCopy& s) {
             // The replacement holds a newline and so turns one dialogue line into two, taking the
             // lesson from 19 lines to 20.
             s.replaceLine("lesson03.txt", "l3man1: She'll say she told me so!",
                           "l3man1: She'll say she told me so!\nl3woman1: I'm sure she will.");
             return s.lineOf("lesson03.txt", "[dialogue]");
         },
         "lesson03.txt", "lesson 3 has 20 lines, needs 19"},
        {"a telling row with the wrong speaker",
         [](const SourceCopy& s) {
             return s.replaceLine("lesson03.txt", "l3woman1: Your wife is right.", "l3man1: Your wife is right.");
         },
         "lesson03.txt", "line 81 (lesson 3): speaker \"l3man1\", needs \"l3woman1\""},
        {"a speaker on too few lines",
         [](const SourceCopy& s) {
             // The same change as in the row before, which gives two faults. That row looks for
             // the one on the swapped line, this one for the speaker's total at the [dialogue]
             // header, down from 7 to 6.
             s.replaceLine("lesson03.txt", "l3woman1: Your wife is right.", "l3man1: Your wife is right.");
             return s.lineOf("lesson03.txt", "[dialogue]");
         },
         "lesson03.txt", "lesson 3: speaker \"l3woman1\" shows on 6 lines, needs 7"},
        {"the last line of the course by the wrong speaker",
         [](const SourceCopy& s) {
             return s.replaceLine("lesson10.txt",
                                  "l10man2: Yes. Two umbrellas, and I won't leave them on the train!",
                                  "l10man1: Yes. Two umbrellas, and I won't leave them on the train!");
         },
         "lesson10.txt", "line 280 (lesson 10): speaker \"l10man1\", needs \"l10man2\""},
        {"a speaker label of another lesson",
         [](const SourceCopy& s) {
             return s.replaceLine("lesson05.txt", "l5man1: Ha! Did they ask about money?",
                                  "l4man1: Ha! Did they ask about money?");
         },
         "lesson05.txt", "line 130 (lesson 5): speaker label \"l4man1\" is not of lesson 5"},
        {"the narrator on a later line",
         [](const SourceCopy& s) {
             return s.replaceLine("lesson08.txt", "l8man1: Hello, Frank Miller speaking.",
                                  "nophoto: Hello, Frank Miller speaking.");
         },
         "lesson08.txt", "line 216 (lesson 8): \"nophoto\" only opens the lesson, on line 215"},
        {"an unknown voice",
         [](const SourceCopy& s) { return s.setValue("lesson04.txt", "[speaker l4man1]", "voice", "bob"); },
         "lesson04.txt", "speaker \"l4man1\": unknown voice \"bob\" (use slt, rms, awb, kal16, en_GB-cori-high, en_US-john-medium or "
         "en_US-ljspeech-medium)"},
        {"a pitch that is no number",
         [](const SourceCopy& s) { return s.setValue("lesson04.txt", "[speaker l4man1]", "pitch", "low"); },
         "lesson04.txt", "speaker \"l4man1\": pitch \"low\" must be 0 or 50 to 400 (Hz)"},
        {"two speakers on one voice, pitches too close",
         [](const SourceCopy& s) {
             // The distance is 12 * log2(140 / 130), about 1.28 and shown as 1.3, which is below
             // the minimum of 2. Both voice and pitch are set on both speakers, so the row doesn't
             // depend on what the real lesson gives them.
             s.setValue("lesson06.txt", "[speaker l6man1]", "voice", "awb");
             s.setValue("lesson06.txt", "[speaker l6man1]", "pitch", "130");
             s.setValue("lesson06.txt", "[speaker l6man2]", "voice", "awb");
             s.setValue("lesson06.txt", "[speaker l6man2]", "pitch", "140");
             return s.lineOf("lesson06.txt", "[speaker l6man2]");
         },
         "lesson06.txt",
         "lesson 6: speakers \"l6man1\" and \"l6man2\" sound alike (voice \"awb\", pitches 1.3 semitones apart; "
         "give another voice or set them at least 2 semitones apart)"},
        {"a set pitch too close to the voice's own",
         [](const SourceCopy& s) {
             s.setValue("lesson06.txt", "[speaker l6man1]", "voice", "slt");
             // Pitch 0 stands for the voice's own pitch, and the comparison has to use that
             // instead of the 0. The 1.5 semitones to 180 here and the 0.5 to 170 in the
             // narrator's row both fit an own pitch of about 165 Hz for this voice.
             s.setValue("lesson06.txt", "[speaker l6man1]", "pitch", "0");
             s.setValue("lesson06.txt", "[speaker l6man2]", "voice", "slt");
             s.setValue("lesson06.txt", "[speaker l6man2]", "pitch", "180");
             // Of two speakers that clash, the later one's header carries the fault.
             return s.lineOf("lesson06.txt", "[speaker l6man2]");
         },
         "lesson06.txt",
         "lesson 6: speakers \"l6man1\" and \"l6man2\" sound alike (voice \"slt\", pitches 1.5 semitones apart; "
         "give another voice or set them at least 2 semitones apart)"},
        {"a pause mark out of range",
         [](const SourceCopy& s) {
             s.setValue("grammar.txt", "[narration l4p3 12]", "text", "Sit down. [pause 9] She told us to sit down.");
             // Finds the line by its new text, so the fault is expected on the `text` key and not
             // on the record's header.
             return s.lineOf("grammar.txt", "text: Sit down. [pause 9] She told us to sit down.");
         },
         "grammar.txt", "[narration l4p3 12]: [pause 9]: a pause is 1 to 7 s"},
        {"a pause mark before any words",
         [](const SourceCopy& s) {
             s.setValue("grammar.txt", "[narration l1 2]", "text", "[pause] Say and tell.");
             return s.lineOf("grammar.txt", "text: [pause] Say and tell.");
         },
         "grammar.txt", "[narration l1 2]: [pause]: a pause must follow some words"},
        {"something in brackets that is no pause mark",
         [](const SourceCopy& s) {
             s.setValue("grammar.txt", "[narration l1 2]", "text", "Say [softly] and tell.");
             return s.lineOf("grammar.txt", "text: Say [softly] and tell.");
         },
         "grammar.txt", "[narration l1 2]: [softly]: not a pause mark (write [pause] or [pause 4])"},
        {"the narrator on a speaker's voice",
         [](const SourceCopy& s) {
             s.setValue("lesson08.txt", "[speaker nophoto]", "voice", "slt");
             s.setValue("lesson08.txt", "[speaker nophoto]", "pitch", "0");
             s.setValue("lesson08.txt", "[speaker l8woman1]", "voice", "slt");
             s.setValue("lesson08.txt", "[speaker l8woman1]", "pitch", "170");
             return s.lineOf("lesson08.txt", "[speaker l8woman1]");
         },
         "lesson08.txt",
         "lesson 8: speakers \"nophoto\" and \"l8woman1\" sound alike (voice \"slt\", pitches 0.5 semitones apart; "
         "give another voice or set them at least 2 semitones apart)"},
        {"a speaker record missing",
         [](const SourceCopy& s) {
             s.removeRecord("lesson07.txt", "[speaker l7man2]");
             // With the speaker's record gone there is nothing of its own to point at, so the
             // fault falls on the lesson's header.
             return s.lineOf("lesson07.txt", "[lesson 7]");
         },
         "lesson07.txt", "lesson 7: no [speaker l7man2]"},
        {"a speaker of another lesson defined",
         [](const SourceCopy& s) {
             s.append("lesson07.txt", "[speaker l6man1]\nname: Someone Else\nvoice: rms\nlook: a hat\n");
             // The appended record has four lines, so its header is the fourth from the end: a
             // file of 40 lines grows to 44, and 44 - 3 = 41. The other appending cases subtract 1
             // after two lines and 2 after three.
             return static_cast<int>(s.read("lesson07.txt").size()) - 3;
         },
         "lesson07.txt", "speaker label \"l6man1\" is not of lesson 7"},
        {"a name used twice in the course",
         [](const SourceCopy& s) {
             // Names must be unique across lessons, not just within one. The fault goes to the
             // later speaker and names the earlier one as the owner.
             s.setValue("lesson07.txt", "[speaker l7man2]", "name", "Tom Brennan");
             return s.lineOf("lesson07.txt", "[speaker l7man2]");
         },
         "lesson07.txt", "speaker \"l7man2\": name \"Tom Brennan\" already belongs to speaker \"l1man1\""},
        {"an unknown record kind",
         [](const SourceCopy& s) {
             s.append("lesson01.txt", "[scene]\ntext: an office\n");
             return static_cast<int>(s.read("lesson01.txt").size()) - 1;
         },
         "lesson01.txt",
         "unknown record [scene] (a lesson holds [lesson], [speaker], [dialogue], [vocabulary])"},
        {"an unknown key",
         [](const SourceCopy& s) { return s.setValue("lesson02.txt", "[lesson 2]", "summary", "x\nmood: cheerful") + 1; },
         "lesson02.txt", "[lesson]: unknown key \"mood\""},
        {"a key given twice",
         [](const SourceCopy& s) { return s.setValue("lesson02.txt", "[lesson 2]", "summary", "x\ntitle: Again") + 1; },
         "lesson02.txt", "[lesson]: \"title\" given twice (first on line 5)"},
        {"a lesson record for another lesson",
         [](const SourceCopy& s) { return s.replaceLine("lesson02.txt", "[lesson 2]", "[lesson 3]"); },
         "lesson02.txt", "the header must be [lesson 2]"},
        {"a vocabulary item without an example",
         [](const SourceCopy& s) {
             return s.replaceLine("lesson01.txt", "secret: something that other people must not know | Can you keep a secret?",
                                  "secret: something that other people must not know");
         },
         "lesson01.txt", "vocabulary \"secret\": write `word: meaning | example`"},
        {"a missing lesson file",
         [](const SourceCopy& s) {
             fs::remove(s.path("lesson07.txt"));
             // A file that can't be opened has no line to name, so 0 leaves the number out of the
             // expected text.
             return 0;
         },
         "lesson07.txt", "missing (cannot open the file)"},
        {"a missing quiz file",
         [](const SourceCopy& s) {
             fs::remove(s.path("quiz.txt"));
             return 0;
         },
         "quiz.txt", "missing (cannot open the file)"},
        {"a course title missing",
         [](const SourceCopy& s) {
             // Sets a known value first, because `removeLine` needs the exact line. This also
             // clears any continuation lines, which would otherwise remain without their key.
             s.setValue("course.txt", "[course]", "title", "x");
             s.removeLine("course.txt", "title: x");
             return s.lineOf("course.txt", "[course]");
         },
         "course.txt", "[course]: missing \"title\""},
        {"a value before any record",
         [](const SourceCopy& s) {
             std::vector<std::string> lines = s.read("course.txt");
             lines.insert(lines.begin(), "title: Too Early");
             s.write("course.txt", lines);
             return 1;
         },
         "course.txt", "value before the first [record] header"},
        {"an indented line with nothing to continue",
         [](const SourceCopy& s) {
             // The indented line is the second of the replacement, hence the 1 added. It follows a
             // header directly, so there is no value for it to continue.
             return s.replaceLine("lesson01.txt", "[dialogue]", "[dialogue]\n  and then some") + 1;
         },
         "lesson01.txt", "indented line continues no value"},
        {"bytes that are not UTF-8",
         [](const SourceCopy& s) {
             // The byte 0xFF occurs nowhere in valid UTF-8, so one such byte is enough to give the
             // fault.
             return s.replaceLine("lesson01.txt", "l1man1: Hi Dan, I'm back!", "l1man1: Hi Dan, I'm back\xff");
         },
         "lesson01.txt", "not UTF-8 text"},
        {"a slide missing from a deck",
         [](const SourceCopy& s) {
             s.removeRecord("grammar.txt", "[slide gramar3 5]");
             // A gap in a numbered series is reported for the file as a whole, without a line.
             // Missing narration segments and quiz items are handled in the same way.
             return 0;
         },
         "grammar.txt", "gramar3 needs 8 slides; missing slide 5"},
        {"a slide past the end of its deck",
         [](const SourceCopy& s) {
             s.append("grammar.txt", "[slide gramar6 4]\nheading: One more\nbody: text\n");
             return static_cast<int>(s.read("grammar.txt").size()) - 2;
         },
         "grammar.txt", "[slide gramar6 4]: gramar6 has slides 1 to 3"},
        {"a narration segment missing",
         [](const SourceCopy& s) {
             s.removeRecord("grammar.txt", "[narration l5 2]");
             return 0;
         },
         "grammar.txt", "narration l5 needs 3 segments; missing segment 2"},
        {"a narration segment too many",
         [](const SourceCopy& s) {
             s.append("grammar.txt", "[narration l4p3 14]\ntext: More.\n");
             return static_cast<int>(s.read("grammar.txt").size()) - 1;
         },
         "grammar.txt", "[narration l4p3 14]: l4p3 has segments 1 to 13"},
        {"an unknown narration clip",
         [](const SourceCopy& s) {
             s.append("grammar.txt", "[narration l7 1]\ntext: More.\n");
             return static_cast<int>(s.read("grammar.txt").size()) - 1;
         },
         "grammar.txt", "unknown narration clip \"l7\" (l1, l2, l3, l4p1, l4p2, l4p3, l5, l6)"},
        {"a quiz item missing",
         [](const SourceCopy& s) {
             s.removeRecord("quiz.txt", "[item 7]");
             return 0;
         },
         "quiz.txt", "missing items or dividers: 7"},
        {"a quiz item on a divider's frame",
         [](const SourceCopy& s) { return s.replaceLine("quiz.txt", "[divider 22]", "[item 22]"); },
         "quiz.txt", "[item 22]: items are numbered 1 to 10, 12 to 21 and 23 to 32"},
    };
}

TEST_F(CourseSourceTest, EachBrokenSourceGivesItsFault) {
    for (const BrokenCase& c : brokenCases()) {
        SCOPED_TRACE(c.name);
        SourceCopy source;
        int line = c.breakIt(source);
        // With a line, the location reads "<path>:<line>: "; with 0 it is just "<path>: ".
        std::string expected = source.path(c.file) + (line > 0 ? ":" + std::to_string(line) : "") + ": " + c.fault;
        std::vector<std::string> faults = faultsOf(source.dir());
        // Non-fatal, so one failing row doesn't hide the rest. The trace names the row, and the
        // message lists what the loader did report.
        EXPECT_TRUE(has(faults, expected)) << "expected:\n  " << expected << "\ngot:\n" << listed(faults);
    }
}

// Three changes in three files must give exactly three faults, lessons before the quiz. The exact
// count also shows that a lesson file that can't be opened sets off no further faults, for
// instance about the numbering of the lesson after it.
TEST_F(CourseSourceTest, EveryFaultIsReportedAtOnce) {
    SourceCopy source;
    source.setValue("lesson04.txt", "[speaker l4man1]", "voice", "bob");
    source.removeRecord("quiz.txt", "[item 7]");
    fs::remove(source.path("lesson09.txt"));
    std::vector<std::string> faults = faultsOf(source.dir());
    ASSERT_EQ(faults.size(), 3u) << listed(faults);
    EXPECT_NE(faults[0].find("lesson04.txt:"), std::string::npos);
    EXPECT_NE(faults[1].find("lesson09.txt: missing"), std::string::npos);
    EXPECT_NE(faults[2].find("quiz.txt: missing items or dividers: 7"), std::string::npos);
}

// The expected answers must be exactly what a careful learner types: the
// check compares them character by character.
TEST_F(CourseSourceTest, QuizAnswerRules) {
    // Every row uses this prompt, so the rule on capitals has a known set of names: "Lucy" may
    // appear in an answer, while "Film" may not, because the prompt has it in lower case.
    const std::string prompt = "\"What time does the film start?\" Lucy asked us.";
    struct Case {
        // The item matters because the apostrophe rule depends on it: items 25 and 27 must have
        // one, and the others may not.
        int item;
        std::string answer;
        std::string fault;  // empty: the answer is fine
    };
    // Rows can break more than one rule. The answer with 9 words is also 44 characters long, over
    // the limit of 40, yet the row looks for the word count, so a length fault must not end the
    // checking. "when it starts", with 3 words and 14 characters, sits on the lower word limit and
    // passes. The pronoun "I" passes too, although the prompt doesn't contain it.
    const std::vector<Case> cases = {
        {3, "what time the film started", ""},
        {3, "what time Lucy thought it started", ""},
        {3, "when it starts", ""},
        {3, "what time", "has 9 characters, needs 11 to 40"},
        {3, "what time it started", ""},
        {3, "what time the film at the old cinema on the hill started", "has 56 characters, needs 11 to 40"},
        {3, "what time the film at the new cinema started", "has 9 words, needs 3 to 8"},
        {3, "what-time-the-film-started", "\"-\" is not allowed (letters and spaces only)"},
        {3, "whattimethefilmstarted", "has 1 word, needs 3 to 8"},
        {3, "what time the film started.", "\".\" is not allowed (letters and spaces only)"},
        {3, "What time the film started", "must start with a lower-case letter"},
        {3, "what time the Film started", "\"Film\" is capitalised but not a name in the prompt"},
        {3, "what time I should be there", ""},
        {3, "what  time the film started", "two spaces in a row"},
        {3, "what time the film\xE2\x80\x99s start was", "plain ASCII only (letters, spaces)"},
        {3, "what time Lucy's film started", "the apostrophe is kept for items 25 and 27"},
        {25, "what time the film started", "needs the ASCII apostrophe '"},
        {25, "what time Lucy's film started", ""},
        {27, "that she didn't know the time", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("item " + std::to_string(c.item) + ": " + c.answer);
        SourceCopy source;
        std::string header = "[item " + std::to_string(c.item) + "]";
        source.setValue("quiz.txt", header, "prompt", prompt);
        // Set after the prompt, because replacing the prompt can drop continuation lines and move
        // the answer up. The number returned here is the final one.
        int line = source.setValue("quiz.txt", header, "answer", c.answer);
        std::vector<std::string> faults = faultsOf(source.dir());
        // For a good answer the entire source must load without a fault, which is stricter than
        // finding none for this item.
        if (c.fault.empty()) {
            EXPECT_TRUE(faults.empty()) << listed(faults);
            continue;
        }
        // Faults that begin with "has" read on as a sentence, as in `answer "what time" has 9
        // characters, needs 11 to 40`. The others follow a colon, so the separator is chosen by
        // how the fault begins.
        std::string expected = source.path("quiz.txt") + ":" + std::to_string(line) + ": item " +
                               std::to_string(c.item) + ": answer \"" + c.answer + "\"" +
                               (c.fault.starts_with("has") ? " " : ": ") + c.fault;
        EXPECT_TRUE(has(faults, expected)) << "expected:\n  " << expected << "\ngot:\n" << listed(faults);
    }
}

// The record format itself: continuation lines, comments, blank lines,
// repeated keys in order, Windows line ends and a byte-order mark.
TEST_F(CourseSourceTest, RecordFormat) {
    SourceCopy source;
    std::vector<std::string> lines = source.read("lesson01.txt");
    // The mark shares its line with a comment, so the loader has to strip it before it can
    // recognise the '#'. The added line also moves the rest of the file down by one.
    lines.insert(lines.begin(), "\xEF\xBB\xBF# a byte-order mark and a comment first");
    source.write("lesson01.txt", lines, "\r\n");
    // Puts an indented continuation, a blank line and an indented comment after the key. The
    // summary checked below ends at "the messages.", with the indent removed, and the comment must
    // neither join the value nor count as a stray indented line.
    source.setValue("lesson02.txt", "[lesson 2]", "summary", "Leo passes on\n    the messages.\n\n   # not part of it");

    rt::Result<build::CourseSource> loaded = build::loadCourseSource(source.dir());
    ASSERT_TRUE(loaded.ok()) << loaded.error().message;
    const build::CourseSource& course = loaded.value();

    const build::Lesson& one = course.lessons[0];
    EXPECT_EQ(one.title, "The Missed Meeting");
    EXPECT_EQ(one.lines.front().text, "Hi Dan, I'm back!");
    // The search text needs the '\r', because `read` keeps it, while the loaded text above has
    // lost it. The match also shows that source lines are counted with the added comment line
    // included.
    EXPECT_EQ(one.lines.front().sourceLine, source.lineOf("lesson01.txt", "l1man1: Hi Dan, I'm back!\r"));
    EXPECT_EQ(one.scene.find('\r'), std::string::npos);
    EXPECT_NE(one.scene.find('\n'), std::string::npos) << "continuation lines join with a newline";
    EXPECT_EQ(course.lessons[1].summary, "Leo passes on\nthe messages.");
    // Dialogue keys repeat; their order is the course order.
    EXPECT_EQ(one.lines[5].speaker, "l1man2");
    // Two dialogue lines in a row by one speaker stay two entries, although a repeated key in a
    // [lesson] record is a fault.
    EXPECT_EQ(one.lines[6].speaker, "l1man2");
    EXPECT_EQ(one.lines[6].number, 7);
}

}  // namespace
