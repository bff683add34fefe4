// The practice module: the vocabulary panel `voc`, the quiz panel
// `quizehome` with its quiz clip `levelqiz`, and the voice recorder panel
// `Recordd`. Each panel lies on the root over the panel region, on every
// frame of the root; a closed panel's rest frame holds nothing, so it draws
// nothing on the home screen.
//
// The frame numbers are the ones the practice subsystem runs on
// (practice/vocabulary_panel.h, practice/quiz.h, practice/recorder.h): the
// frame actions placed here are bound there, and its start-up checks say
// what is missing.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "practice/quiz.h"
#include "practice/recorder.h"
#include "practice/vocabulary_panel.h"
#include "tools/build_modules.h"
#include "tools/draw.h"
#include "tools/layout.h"
#include "tools/package_writer.h"
#include "tools/palette.h"
#include "tools/panel_look.h"
#include "tools/text_measure.h"

namespace build {

namespace {

namespace L = build::layout;
using namespace build::draw;
using namespace build::palette;
using L::Region;

// --- colours (the panels' own; the others are the course's palette, tools/palette.h) ------

constexpr rt::Rgba kBand = rgb(0xeef3fa);
constexpr rt::Rgba kCloseFace = rgb(0xc8414f);
constexpr rt::Rgba kRecordFace = rgb(0xd4343f);
constexpr rt::Rgba kCorrect = rgb(0x2e9b57);
constexpr rt::Rgba kWrong = rgb(0xd4343f);

constexpr double kPanelWidth = L::kPanelRegion.width;
constexpr double kPanelHeight = L::kPanelRegion.height;

// --- small builders ----------------------------------------------------------------------

rt::Placement stopped(rt::Placement p) {
    p.createdStopped = true;
    return p;
}

// --- shared pieces -----------------------------------------------------------------------

constexpr const char* kCardSymbol = "practice_card";
constexpr const char* kExitSymbol = "practice_exit";
constexpr int kExitFrames = 16;

// The panel's card, and the exit every panel has: a close mark that glows
// and fades once each time its animation is played, then plays round again
// (nothing stops it once the pointer has touched it).
void buildSharedPieces(PackageWriter& out) {
    out.shape(kCardSymbol, {framedRect(0, 0, kPanelWidth, kPanelHeight, kCard, kCardEdge, 20, 3)});

    out.shape("practice_exitFace", {rect(0, 0, 56, 56, kCloseFace, 12),
                                    line("M 18 18 L 38 38", kWhite, 5), line("M 38 18 L 18 38", kWhite, 5)});
    out.shape("practice_exitGlow", {rect(0, 0, 56, 56, kWhite, 12)});
    ClipRef exit = out.clip(kExitSymbol, kExitFrames);
    exit.place(at("practice_exitFace", 1, kExitFrames));
    const int middle = 1 + kExitFrames / 2;
    exit.place(moving(at("practice_exitGlow", 2, middle), 0, 0, 0, 0.35));
    rt::Placement fade = at("practice_exitGlow", middle + 1, kExitFrames);
    fade.transform.alpha = 0.35;
    rt::Transform2D end = fade.transform;
    end.alpha = 0;
    fade.tweenTo = end;
    exit.place(fade);
}

// The card's closing run: from where the open frame draws it, sinking and
// fading out.
rt::Placement closingCard(int first, int last) {
    rt::Placement p = at(kCardSymbol, first, last);
    rt::Transform2D end = p.transform;
    end.y = 40;
    end.alpha = 0;
    p.tweenTo = end;
    return p;
}

// The opening run: rising and fading in, ending where the open frame draws it.
rt::Placement openingCard(int first, int last) { return moving(at(kCardSymbol, first, last), 0, -40, 0, 1); }

// A clip taking clicks, drawn as a rounded face with a word on it.
std::string wordControl(PackageWriter& out, const std::string& name, const std::string& word, double width,
                        rt::Rgba face) {
    const std::string symbol = "practice_control_" + name;
    out.shape(symbol + "_face", {rect(0, 0, width, 48, face, 10)});
    out.text(symbol + "_word", textDef(word, 22, kWhite, width, 30, true, rt::TextAlign::Center));
    ClipRef clip = out.clip(symbol, 1);
    clip.place(at(symbol + "_face", 1, 1));
    clip.place(at(symbol + "_word", 1, 1, 0, 11));
    return symbol;
}

// A two-frame label: the idle word on frame 1, the running one on frame 2.
// A toggle's label: frame 1 idle, frame 2 running, each a word with the icon
// of what a press does next. The label lies over its toggle's face, 56 units
// in and 16 down, so the icons reach back over the face's left end.
std::string twoWordLabel(PackageWriter& out, const std::string& name, const std::string& idle,
                         rt::ShapeItem idleIcon, const std::string& running, double width) {
    const std::string symbol = "practice_label_" + name;
    out.text(symbol + "_1", textDef(idle, 22, kWhite, width, 30, true, rt::TextAlign::Center));
    out.text(symbol + "_2", textDef(running, 22, kWhite, width, 30, true, rt::TextAlign::Center));
    out.shape(symbol + "_icon1", {std::move(idleIcon)});
    out.shape(symbol + "_icon2", {rect(-34, 5, 20, 20, kWhite, 3)});
    ClipRef clip = out.clip(symbol, 2);
    clip.place(at(symbol + "_icon1", 1, 1));
    clip.place(at(symbol + "_1", 1, 1));
    clip.place(at(symbol + "_icon2", 2, 2));
    clip.place(at(symbol + "_2", 2, 2));
    return symbol;
}

// --- the vocabulary panel ----------------------------------------------------------------

// A text with each ASCII apostrophe as the typographic one (U+2019).
std::string typographic(const std::string& text) {
    std::string out;
    for (char c : text) out += c == '\'' ? std::string("\u2019") : std::string(1, c);
    return out;
}

// The words of one lesson as the open frame draws them: two columns of
// entries, each the word with its meaning beside it (or under it, where it
// does not fit there) and an example, wrapped as measured at the drawing's
// size. The entries fill the first column, then the second.
void placeVocabularyWords(PackageWriter& out, ClipRef& voc, const CourseSource& source, int lessonNumber, int frame) {
    constexpr double kWidth = L::kVocabularyRegion.width, kHeight = L::kVocabularyRegion.height;
    const std::string prefix = "practice_voc" + std::to_string(lessonNumber);
    out.text(prefix + "_heading",
             textDef("Vocabulary · Lesson " + std::to_string(lessonNumber) + " · " + source.lessonTitle(lessonNumber), 26,
                     kInk, kWidth - 140, 40, true));
    voc.place(at(prefix + "_heading", frame, frame, 32, 14));
    out.shape(prefix + "_rule", {rect(0, 0, kWidth - 64, 3, kAccent, 1)});
    voc.place(at(prefix + "_rule", frame, frame, 32, 70));
    const Lesson* lesson = source.findLesson(lessonNumber);
    if (!lesson) return;

    constexpr double kSize = 22, kLine = 26, kTop = 80, kBottom = kHeight - 10, kGap = 24, kEntryGap = 6;
    constexpr double kColumn = (kWidth - 64 - kGap) / 2, kText = kColumn - 16;
    double x = 32, y = kTop;
    int column = 0;
    for (std::size_t k = 0; k < lesson->vocabulary.size(); ++k) {
        const VocabularyItem& item = lesson->vocabulary[k];
        const std::string entry = prefix + "_entry" + std::to_string(k + 1);
        // Shown with typographic apostrophes, to match the quotation marks.
        const std::string example = "\u201c" + typographic(item.example) + "\u201d";
        const double wordWidth = measuredWidth(typographic(item.word), kSize, true) + 14;
        const bool beside = measuredWidth(typographic(item.meaning), kSize, false) <= kText - 8 - wordWidth;
        const int meaningLines = beside ? 0 : wrappedLines(typographic(item.meaning), kSize, false, kText - 8);
        const int exampleLines = wrappedLines(example, kSize, false, kText - 8);
        const double height = kLine * (1 + meaningLines + exampleLines) + 8;
        if (y + height > kBottom && column == 0) {
            column = 1;
            x += kColumn + kGap;
            y = kTop;
        }
        if (y + height > kBottom) {
            out.fault("vocabulary of lesson " + std::to_string(lessonNumber) + ": entry " + std::to_string(k + 1) + " (" +
                      item.word + ") does not fit in the panel's two columns");
            return;
        }
        const std::string band = "practice_vocBand" + std::to_string(int(height));
        if (!out.has(band)) out.shape(band, {rect(0, 0, kColumn, height, kBand, 8)});
        voc.place(at(band, frame, frame, x, y));
        out.text(entry + "_word", textDef(typographic(item.word), kSize, kInk, beside ? wordWidth + 8 : kText, kLine + 4, true));
        out.text(entry + "_meaning", textDef(typographic(item.meaning), kSize, kSoftInk, beside ? kText - wordWidth : kText,
                                             kLine * std::max(1, meaningLines) + 4));
        out.text(entry + "_example", textDef(example, kSize, kCardFace.up, kText, kLine * exampleLines + 4));
        voc.place(at(entry + "_word", frame, frame, x + 8, y + 3));
        voc.place(at(entry + "_meaning", frame, frame, beside ? x + 8 + wordWidth : x + 8, beside ? y + 3 : y + 3 + kLine));
        voc.place(at(entry + "_example", frame, frame, x + 8, y + 3 + kLine * (1 + meaningLines)));
        y += height + kEntryGap;
    }
}

void buildVocabularyPanel(const CourseSource& source, PackageWriter& out) {
    // Ten sections end to end: rest frame, opening run, open frame, closing
    // run, close-jump frame. The panel's card spans the stage's width.
    constexpr double kWidth = L::kVocabularyRegion.width, kHeight = L::kVocabularyRegion.height;
    out.shape("practice_vocCard", {framedRect(0, 0, kWidth, kHeight, kCard, kCardEdge, 20, 3)});
    ClipRef voc = out.clip("practice_voc", practice::kVocabularyFrames);
    const std::string veil = panel::veil(out, "panel_veil", L::kVeilHoles);
    for (const practice::VocabularySection& s : practice::kVocabularyTable) {
        voc.label("textls" + std::to_string(s.lesson), s.restFrame);
        if (s.restStops) voc.action(s.restFrame, practice::kVocRestAction);
        voc.action(s.openFrame, practice::kVocOpenAction);
        voc.action(s.closeFrame, practice::kVocCloseAction);

        panel::placeVeil(voc, veil, s.restFrame + 1, s.openFrame, s.openFrame, s.closeFrame - 1);
        voc.place(moving(at("practice_vocCard", s.restFrame + 1, s.openFrame - 1), 0, -40, 0, 1));
        voc.place(at("practice_vocCard", s.openFrame, s.openFrame));
        placeVocabularyWords(out, voc, source, s.lesson, s.openFrame);
        voc.place(stopped(named(practice::kVocabularyExit, kExitSymbol, s.openFrame, s.openFrame, kWidth - 76, 10)));
        rt::Placement closing = at("practice_vocCard", s.openFrame + 1, s.closeFrame - 1);
        rt::Transform2D end = closing.transform;
        end.y = 40;
        end.alpha = 0;
        closing.tweenTo = end;
        voc.place(closing);
    }
    voc.action(practice::kVocabularyEndFrame, practice::kVocRestAction);

    const Region& r = L::kVocabularyRegion;
    out.placeOnRoot(L::kPanelLayer, named(practice::kVocabularyPanel, "practice_voc", L::kPanelsFirstFrame, L::kHomeFrame, r.x, r.y));
}

// --- the quiz ------------------------------------------------------------------------------

constexpr int kQuizPanelFrames = 28;  // 17..28 the closing run
constexpr int kQuizOpen = practice::kQuizOpenFrame;
using practice::kQuizFrames;

// The verdict clip: "n" shows nothing, "c" a tick, "w" a cross.
void buildVerdict(PackageWriter& out) {
    out.shape("practice_verdictCorrect",
              {ellipse(0, 0, 48, 48, kCorrect), line("M 13 25 L 21 33 L 36 16", kWhite, 5)});
    out.shape("practice_verdictWrong",
              {ellipse(0, 0, 48, 48, kWrong), line("M 16 16 L 32 32", kWhite, 5), line("M 32 16 L 16 32", kWhite, 5)});
    ClipRef verdict = out.clip("practice_verdict", 3);
    verdict.label("n", 1);
    verdict.label("c", 2);
    verdict.label("w", 3);
    verdict.place(at("practice_verdictCorrect", 2, 2));
    verdict.place(at("practice_verdictWrong", 3, 3));
}

// An arrow button for stepping through the quiz.
std::string stepButton(PackageWriter& out, const std::string& name, const std::string& arrow) {
    const rt::Rgba faces[3] = {kCardFace.up, kCardFace.over, kCardFace.down};
    const char* looks[3] = {"up", "over", "down"};
    rt::ButtonDef def;
    std::string* slots[3] = {&def.up, &def.over, &def.down};
    for (int k = 0; k < 3; ++k) {
        const std::string look = "practice_" + name + "_" + looks[k];
        out.shape(look, {rect(0, 0, 64, 48, faces[k], 10), path(arrow, kWhite)});
        *slots[k] = look;
    }
    const std::string symbol = "practice_" + name;
    out.button(symbol, def);
    return symbol;
}

// Item n of the quiz, in the order the learner meets them (1 to 30).
int ordinalOf(int frame) { return frame - (frame > 11 ? 1 : 0) - (frame > 22 ? 1 : 0); }

void buildQuizClip(const CourseSource& source, PackageWriter& out) {
    buildVerdict(out);
    const std::string check = wordControl(out, "check", "Check", 140, kCardFace.up);
    const std::string reveal = wordControl(out, "showAnswer", "Show answer", 180, kSoftInk);
    const std::string next = stepButton(out, "next", "M 26 12 L 42 24 L 26 36 Z");
    const std::string previous = stepButton(out, "previous", "M 38 12 L 22 24 L 38 36 Z");

    rt::TextDef input = textDef("", 22, kInk, 600, 48);
    input.editable = true;
    input.multiline = false;
    input.background = kWhite;
    input.border = kLessonEdge;
    out.text("practice_quizInput", input);
    out.shape("practice_quizBand", {rect(0, 0, kPanelWidth - 80, 120, kBand, 12)});
    out.shape("practice_quizDividerBand", {rect(0, 0, kPanelWidth - 80, 170, kBand, 12)});
    out.text("practice_quizAnswerLead", textDef("Answer:", 22, kSoftInk, 100, 30));
    out.text("practice_quizHint", textDef("", 22, kInk, kPanelWidth - 412 - 40, 62));
    // How an answer is typed, since it is checked letter by letter.
    out.text("practice_quizHowTo",
             textDef("Type the words that finish the sentence, with no full stop at the end, then press Check or Enter.",
                     22, kSoftInk, kPanelWidth - 120, 60));

    ClipRef quiz = out.clip("practice_levelqiz", kQuizFrames);
    for (const QuizItem& item : source.quiz) {
        const int n = item.number;
        if (!practice::isQuizItem(n)) {
            out.fault("quiz item " + std::to_string(n) + " has no frame in levelqiz (items are 1-10, 12-21, 23-32)");
            continue;
        }
        const std::string id = std::to_string(n);
        quiz.action(n, practice::kQuizItemAction, {{std::string(practice::kAnswerArg), item.answer}});
        out.text("practice_quiz" + id + "_count",
                 textDef("Question " + std::to_string(ordinalOf(n)) + " of 30", 22, kSoftInk, 400, 30, true));
        // The whole prompt, its last line ending with the lead words and "…",
        // right above the field that finishes it.
        out.text("practice_quiz" + id + "_prompt", textDef(item.prompt, 22, kInk, kPanelWidth - 120, 100));
        rt::TextDef shown = textDef("…", 22, kCardFace.up, kPanelWidth - 160 - 40, 30, true);
        out.text("practice_quiz" + id + "_reveal", shown);

        quiz.place(at("practice_quizBand", n, n, 40, 112));
        quiz.place(at("practice_quiz" + id + "_count", n, n, 40, 80));
        quiz.place(at("practice_quiz" + id + "_prompt", n, n, 60, 128));
        quiz.place(named(practice::inputName(n), "practice_quizInput", n, n, 60, 250));
        quiz.place(named(practice::checkName(n), check, n, n, 60, 320));
        quiz.place(named(practice::showAnswerName(n), reveal, n, n, 216, 320));
        quiz.place(at("practice_quizAnswerLead", n, n, 60, 396));
        quiz.place(named(practice::revealName(n), "practice_quiz" + id + "_reveal", n, n, 160, 396));
        quiz.place(at("practice_quizHowTo", n, n, 60, 440));
        // What is off in a wrong answer, beside the two buttons; empty until checked.
        quiz.place(named(practice::hintName(n), "practice_quizHint", n, n, 412, 314));
    }
    for (int n : practice::kQuizDividers) {
        quiz.action(n, practice::kQuizDividerAction);
        auto text = source.quizDividers.find(n);
        const std::string body = text == source.quizDividers.end() ? std::string() : text->second;
        const std::size_t cut = body.find('\n');
        const std::string heading = body.substr(0, cut);
        const std::string rest = cut == std::string::npos ? std::string() : flowing(body.substr(cut + 1));
        const std::string id = std::to_string(n);
        out.text("practice_quiz" + id + "_heading", textDef(heading, 28, kInk, kPanelWidth - 160, 44, true,
                                                           rt::TextAlign::Center));
        out.text("practice_quiz" + id + "_text", textDef(rest, 22, kSoftInk, kPanelWidth - 200, 90, false,
                                                        rt::TextAlign::Center));
        quiz.place(at("practice_quizDividerBand", n, n, 40, 150));
        quiz.place(at("practice_quiz" + id + "_heading", n, n, 80, 172));
        quiz.place(at("practice_quiz" + id + "_text", n, n, 100, 226));
    }
    quiz.place(stopped(named(practice::kVerdictName, "practice_verdict", 1, kQuizFrames, 676, 250)));
    quiz.place(named(practice::kPreviousItemButton, previous, 1, kQuizFrames, 40, kPanelHeight - 76));
    quiz.place(named(practice::kNextItemButton, next, 1, kQuizFrames, kPanelWidth - 104, kPanelHeight - 76));
}

void buildQuizPanel(const CourseSource& source, PackageWriter& out) {
    buildQuizClip(source, out);
    out.text("practice_quizHeading", textDef("Quiz · Reported speech", 28, kInk, kPanelWidth - 140, 40, true));
    out.shape("practice_quizRule", {rect(0, 0, kPanelWidth - 80, 3, kAccent, 1)});

    ClipRef panel = out.clip("practice_quizehome", kQuizPanelFrames);
    panel.action(practice::kQuizRestFrame, practice::kQuizRestAction);
    panel.action(kQuizOpen, practice::kQuizOpenAction);
    panel::placeVeil(panel, panel::veil(out, "panel_veil", L::kVeilHoles), 3, kQuizOpen, kQuizOpen + 1,
                     kQuizPanelFrames);
    panel.place(openingCard(3, kQuizOpen - 1));
    // Frame 16 is jumped over; it draws the open card all the same.
    panel.place(at(kCardSymbol, kQuizOpen, kQuizOpen + 1));
    panel.place(at("practice_quizHeading", kQuizOpen, kQuizOpen + 1, 40, 28));
    panel.place(at("practice_quizRule", kQuizOpen, kQuizOpen + 1, 40, 72));
    panel.place(closingCard(kQuizOpen + 2, kQuizPanelFrames));
    // One quiz for the whole panel, so the learner keeps their place; it is
    // shown only while the panel is open.
    rt::Placement quiz = named(practice::kQuizClip, "practice_levelqiz", 1, kQuizPanelFrames);
    quiz.visible = false;
    panel.place(quiz);
    panel.place(stopped(named(practice::kQuizExit, kExitSymbol, kQuizOpen, kQuizOpen, kPanelWidth - 76, 20)));

    const Region& r = L::kPanelRegion;
    out.placeOnRoot(L::kPanelLayer,
                    named(practice::kQuizPanel, "practice_quizehome", L::kPanelsFirstFrame, L::kHomeFrame, r.x, r.y));
}

// --- the voice recorder ----------------------------------------------------------------

constexpr int kRecorderFrames = 30;  // 19..30 the closing run
constexpr int kRecorderOpen = practice::kRecorderOpenFrame;
constexpr int kMessageFrames = 60;   // one second a round

// A message clip: frame 1 idle (nothing), then `text` with a dot that swells
// and fades over each round.
std::string messageClip(PackageWriter& out, const std::string& name, const std::string& text, rt::Rgba dot) {
    const std::string symbol = "practice_message_" + name;
    out.text(symbol + "_text", textDef(text, 22, kInk, 360, 34, true));
    out.shape(symbol + "_dot", {ellipse(0, 0, 20, 20, dot)});
    ClipRef clip = out.clip(symbol, kMessageFrames);
    clip.place(at(symbol + "_text", 2, kMessageFrames, 34, 0));
    const int middle = 1 + kMessageFrames / 2;
    clip.place(moving(at(symbol + "_dot", 2, middle, 0, 6), 0, 0, 0.2, 1));
    rt::Placement fade = at(symbol + "_dot", middle + 1, kMessageFrames, 0, 6);
    rt::Transform2D end = fade.transform;
    end.alpha = 0.2;
    fade.tweenTo = end;
    clip.place(fade);
    return symbol;
}

// rec_meter: frame 1 at rest, all segments dim; frame f lights the first
// f - 1 of them, green, then amber, then red near full scale.
std::string meterClip(PackageWriter& out) {
    constexpr int kSegments = practice::kMeterFrames - 1;
    constexpr double kWidth = 20, kGap = 4, kHeight = 30;
    const std::string symbol = "practice_recorderMeter";
    ClipRef meter = out.clip(symbol, practice::kMeterFrames);
    for (int f = 1; f <= practice::kMeterFrames; ++f) {
        std::vector<rt::ShapeItem> segments;
        for (int i = 0; i < kSegments; ++i) {
            const bool lit = i < f - 1;
            const rt::Rgba colour = !lit ? kLessonEdge : i >= kSegments - 2 ? kWrong : i >= kSegments - 5 ? rgb(0xd08a00) : kCorrect;
            segments.push_back(rect(i * (kWidth + kGap), 0, kWidth, kHeight, colour, 3));
        }
        const std::string look = symbol + "_" + std::to_string(f);
        out.shape(look, segments);
        meter.place(at(look, f, f));
    }
    return symbol;
}

void buildRecorderPanel(PackageWriter& out) {
    out.text("practice_recorderHeading", textDef("Voice recorder", 28, kInk, kPanelWidth - 140, 40, true));
    out.shape("practice_recorderRule", {rect(0, 0, kPanelWidth - 80, 3, kAccent, 1)});
    out.text("practice_recorderHint",
             textDef("Press Record and read the line aloud, then Stop. Press Play to hear yourself. "
                     "A new recording replaces the last, and nothing is kept when you close the recorder.",
                     22, kSoftInk, kPanelWidth - 120, 90));

    // rec_btn: a clip taking clicks, a round red face; rec_lab lies over it.
    out.shape("practice_recordFace", {rect(0, 0, 200, 64, kRecordFace, 32)});
    ClipRef record = out.clip("practice_recordButton", 1);
    record.place(at("practice_recordFace", 1, 1));
    const std::string recordLabel =
        twoWordLabel(out, "record", "Record", ellipse(-36, 3, 24, 24, kWhite), "Stop", 130);

    // play_btn: a button with its three looks; play_lab lies over it.
    rt::ButtonDef play;
    const rt::Rgba faces[3] = {kCardFace.up, kCardFace.over, kCardFace.down};
    std::string* slots[3] = {&play.up, &play.over, &play.down};
    const char* looks[3] = {"up", "over", "down"};
    for (int k = 0; k < 3; ++k) {
        const std::string look = std::string("practice_playFace_") + looks[k];
        out.shape(look, {rect(0, 0, 200, 64, faces[k], 32)});
        *slots[k] = look;
    }
    out.button("practice_playButton", play);
    const std::string playLabel =
        twoWordLabel(out, "play", "Play", path("M -32 1 L -8 15 L -32 29 Z", kWhite), "Stop", 130);

    const std::string recording = messageClip(out, "recording", "Recording…", kRecordFace);
    const std::string playing = messageClip(out, "playing", "Playing…", kCardFace.up);

    // The line to read, on a band under the hint; the meter and the take's
    // length beside the record toggle; the note under the play row.
    const double lineWidth = kPanelWidth - 120;
    out.shape("practice_recorderLineBand", {rect(0, 0, lineWidth + 40, 100, kBand, 12)});
    // The line comes with its speaker's name first, on a row of its own.
    out.text("practice_recorderLineLead",
             textDef("Read aloud the line under the speaker's name:", 22, kSoftInk, lineWidth, 30, true));
    out.text("practice_recorderLine", textDef("", 22, kInk, lineWidth, 64));
    out.text("practice_recorderLength", textDef("", 22, kInk, 200, 30, true));
    out.text("practice_recorderNote", textDef("", 22, kInk, lineWidth, 60));
    const std::string meter = meterClip(out);

    ClipRef panel = out.clip("practice_Recordd", kRecorderFrames);
    panel.action(practice::kRecorderRestFrame, practice::kRecordRestAction);
    panel.action(kRecorderOpen, practice::kRecordOpenAction);
    panel.action(practice::kRecorderClosingFrame, practice::kRecordCloseAction);
    panel::placeVeil(panel, panel::veil(out, "panel_veil", L::kVeilHoles), 2, kRecorderOpen, kRecorderOpen,
                     kRecorderFrames);
    panel.place(openingCard(2, kRecorderOpen - 1));
    panel.place(at(kCardSymbol, kRecorderOpen, kRecorderOpen));
    panel.place(at("practice_recorderHeading", kRecorderOpen, kRecorderOpen, 40, 28));
    panel.place(at("practice_recorderRule", kRecorderOpen, kRecorderOpen, 40, 72));
    panel.place(at("practice_recorderHint", kRecorderOpen, kRecorderOpen, 60, 92));
    constexpr double kRowLine = 190, kRowRecord = 316, kRowPlay = 412, kRowNote = 500;
    panel.place(at("practice_recorderLineBand", kRecorderOpen, kRecorderOpen, 40, kRowLine));
    panel.place(at("practice_recorderLineLead", kRecorderOpen, kRecorderOpen, 60, kRowLine + 6));
    panel.place(named(practice::kRecorderLine, "practice_recorderLine", kRecorderOpen, kRecorderOpen, 60, kRowLine + 32));
    panel.place(named(practice::kRecordButton, "practice_recordButton", kRecorderOpen, kRecorderOpen, 60, kRowRecord));
    panel.place(stopped(named(practice::kRecordLabel, recordLabel, kRecorderOpen, kRecorderOpen, 60 + 56, kRowRecord + 16)));
    panel.place(stopped(named(practice::kRecordMessage, recording, kRecorderOpen, kRecorderOpen, 300, kRowRecord + 15)));
    panel.place(stopped(named(practice::kRecorderMeter, meter, kRecorderOpen, kRecorderOpen, 520, kRowRecord + 16)));
    panel.place(named(practice::kRecorderLength, "practice_recorderLength", kRecorderOpen, kRecorderOpen, 520 + 320,
                      kRowRecord + 17));
    panel.place(named(practice::kPlayButton, "practice_playButton", kRecorderOpen, kRecorderOpen, 60, kRowPlay));
    panel.place(stopped(named(practice::kPlayLabel, playLabel, kRecorderOpen, kRecorderOpen, 60 + 56, kRowPlay + 16)));
    panel.place(stopped(named(practice::kPlayMessage, playing, kRecorderOpen, kRecorderOpen, 300, kRowPlay + 15)));
    panel.place(named(practice::kRecorderNote, "practice_recorderNote", kRecorderOpen, kRecorderOpen, 60, kRowNote));
    panel.place(stopped(named(practice::kRecorderExit, kExitSymbol, kRecorderOpen, kRecorderOpen, kPanelWidth - 76, 20)));
    panel.place(closingCard(kRecorderOpen + 1, kRecorderFrames));

    const Region& r = L::kPanelRegion;
    out.placeOnRoot(L::kPanelLayer,
                    named(practice::kRecorderPanel, "practice_Recordd", L::kPanelsFirstFrame, L::kHomeFrame, r.x, r.y));
}

}  // namespace

void buildPractice(const CourseSource& source, PackageWriter& out) {
    buildSharedPieces(out);
    buildVocabularyPanel(source, out);
    buildQuizPanel(source, out);
    buildRecorderPanel(out);
}

}  // namespace build
