#pragma once
// The course source: the human-editable text in content/course/ from which
// course-build makes the default package.
//
// Every file is a list of records. A record starts with a header line
// `[kind id...]` and holds `key: value` lines; a line indented by at least
// two spaces continues the previous value (joined with a newline). Keys may
// repeat; their order is kept. Blank lines and lines starting with `#` are
// skipped. The files and records are documented in content/course/README.md.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/result.h"

namespace build {

struct Speaker {
    std::string label;  // "l3woman1", or "nophoto" for a lesson's narrator
    std::string name;   // shown in the about credits and on the portrait
    std::string voice;  // a voice of tools/voices.h
    double pitch = 0;   // target mean pitch in Hz; 0 keeps the voice's own
    double rate = 1;    // duration stretch (1 = the voice's own pace)
    std::string look;   // portrait description: drawn by the builder
    int sourceLine = 0; // the line of its [speaker] record
};

struct DialogueLine {
    int number = 0;  // 1..280, course order
    int lesson = 0;  // 1..10
    std::string speaker;
    std::string text;
    std::string sourceFile;
    int sourceLine = 0;
};

struct VocabularyItem {
    std::string word, meaning, example;
};

struct Lesson {
    int number = 0;
    std::string title;    // shown by lessontitel
    std::string scene;    // lessonmovie page: the scene
    std::string goals;    // lessonmovie page: what the learner practises
    std::string summary;  // what conver1 shows for the lesson
    std::vector<Speaker> speakers;
    std::vector<DialogueLine> lines;
    std::vector<VocabularyItem> vocabulary;
    std::string sourceFile;
};

struct Slide {
    std::string deck;  // gramar1..gramar6
    int number = 0;    // 1-based
    std::string heading;
    std::string body;
};

// One segment of a grammar narration clip: the stretch that ends at its
// turn frame or final frame. Segments are numbered from 1 in frame order.
// A script is spoken sentence by sentence, so that the builder can give the
// breaks between them the segment's spare time. A pause mark in the script,
// "[pause]" or "[pause 4]" (seconds), leaves at least that silence after
// the sentence before it: thinking time after a question to the learner.
// A plain "[pause]" leaves time to think of the answer and to say it: the
// sentence after it gives the answer ("The answer is: Ben said that he was
// cold."), and the pause is kThinkingPause and kThinkingPerWord for each of
// its words, just under kLongestPause at most.
struct NarrationPart {
    std::string text;       // one sentence (or the words before a pause mark)
    double pauseAfter = 0;  // seconds of silence asked for after it; 0: a sentence break
};

inline constexpr double kThinkingPause = 3, kThinkingPerWord = 0.5;  // s, "[pause]"
inline constexpr double kShortestPause = 1, kLongestPause = 7;        // s, a pause mark's range

// The thinking time "[pause]" leaves before `answer`, the sentence spoken
// after it: its words, without a leading "The answer is:".
double thinkingPause(std::string_view answer);

struct NarrationSegment {
    std::string clip;  // l1, l2, l3, l4p1, l4p2, l4p3, l5, l6
    int segment = 0;
    std::string text;  // as written, pause marks included
    std::vector<NarrationPart> parts;  // the text cut into sentences and pauses
    std::string voice = "en_US-ljspeech-medium";  // the grammar narrator
    double rate = 1;  // duration stretch, as a speaker's
};

// Cuts a script into its sentences and pause marks. Fails with what is
// wrong with a mark ("[pause 9]: a pause is 1 to 7 s").
rt::Result<std::vector<NarrationPart>> splitNarration(std::string_view text);

struct QuizItem {
    int number = 0;  // 1..10, 12..21, 23..32
    std::string prompt;  // the direct speech to report, with its frame of reference
    std::string answer;  // expected answer, exact
};

// A page of the guide on the home screen (lessonmovie), paged by its
// arrows whichever lesson plays. `control` names the home control whose
// look the page shows beside its heading; empty for none.
struct GuidePage {
    int number = 0;  // 1..kGuidePages
    std::string heading, body, control;
};
inline constexpr int kGuidePages = 20;

struct CourseSource {
    std::string title;
    std::string level;
    std::string about;    // the about panel's text
    std::string credits;  // credits, voices and their licences
    std::vector<GuidePage> guide;  // kGuidePages, in order
    std::vector<Lesson> lessons;  // 10, in order
    std::vector<Slide> slides;
    std::vector<NarrationSegment> narration;
    std::vector<QuizItem> quiz;
    std::map<int, std::string> quizDividers;  // 11, 22 -> text

    std::vector<const DialogueLine*> allLines() const;  // 1..280 in order
    const Lesson* findLesson(int number) const;         // null when there is none
    // The lesson's title, or "Lesson n" where it has none.
    std::string lessonTitle(int number) const;
    const Speaker* speaker(int lesson, const std::string& label) const;
    const Slide* findSlide(std::string_view deck, int number) const;  // null when there is none
};

// Reads and checks the course source in `dir`. Faults name the file and line
// (and the lesson and line number where that is the point).
rt::Result<CourseSource> loadCourseSource(const std::string& dir);

}  // namespace build
