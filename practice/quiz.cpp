/*
 * Runs the quiz: the action of an item frame stores that item's expected answer in the quiz clip's
 * own state and wires its controls, whose handlers later judge the typed text or reveal the
 * answer, and set the verdict and hint. Answers are learnt frame by frame, so a check finds
 * nothing until its item's action has run. The panel's actions only show and hide the quiz and
 * leave its state alone. Typed text must match exactly; the looser comparison serves just to word
 * the hint.
 */
#include "practice/quiz.h"

#include <any>
#include <string>
#include <vector>

#include "practice/exit_button.h"
#include "runtime/clip.h"
#include "runtime/stage.h"
#include "runtime/text_field.h"

namespace practice {

namespace {

constexpr std::string_view kEnterKey = "practice.enter";

// The verdict clip goes to `label` and stops. Looked up from the root each
// time: the quiz works only as the clip that the root holds under its names.
void setVerdict(rt::Stage& stage, std::string_view label) {
    if (rt::Clip* verdict = stage.root().findClip(kVerdictPath)) verdict->gotoAndStop(label);
}

// An empty slot, or one holding another type, is replaced by a fresh QuizState, so the second cast
// cannot yield null.
QuizState& stateOf(rt::Clip& quiz) {
    std::any& held = quiz.state();
    if (!std::any_cast<QuizState>(&held)) held = QuizState{};
    return *std::any_cast<QuizState>(&held);
}

const std::string* expectedAnswer(rt::Clip& quiz, int item) {
    QuizState& state = stateOf(quiz);
    auto it = state.answer.find(item);
    return it == state.answer.end() ? nullptr : &it->second;
}

rt::TextField* textField(rt::Clip& quiz, const std::string& name) {
    rt::DisplayObject* field = quiz.child(name);
    return field ? field->asTextField() : nullptr;
}

void setHint(rt::Clip& quiz, int item, const std::string& text) {
    if (rt::TextField* hint = textField(quiz, hintName(item))) hint->setText(text);
}

// Verdict and hint both rest on answerMatches, so a correct answer also empties the hint of an
// earlier try. Without the field or the stored answer nothing changes.
void check(rt::Clip& quiz, int item) {
    rt::TextField* typed = textField(quiz, inputName(item));
    const std::string* expected = expectedAnswer(quiz, item);
    if (!typed || !expected) return;
    setVerdict(quiz.stage(), answerMatches(typed->text(), *expected) ? kVerdictCorrect : kVerdictWrong);
    setHint(quiz, item, wrongAnswerHint(typed->text(), *expected));
}

void showAnswer(rt::Clip& quiz, int item) {
    rt::TextField* reveal = textField(quiz, revealName(item));
    const std::string* expected = expectedAnswer(quiz, item);
    if (!reveal || !expected) return;
    reveal->setText(*expected);
    setVerdict(quiz.stage(), kVerdictNone);
    setHint(quiz, item, "");
}

// The typographic apostrophes phone keyboards put in place of U+0027.
constexpr std::string_view kTypographicApostrophes[] = {"\u2019", "\u2018", "\u02bc"};

std::string straightApostrophes(std::string text) {
    // The inner loop ends because the replacement holds none of the sought characters. The length
    // comes from curly.size(), as each takes more than one byte in UTF-8.
    for (std::string_view curly : kTypographicApostrophes)
        for (std::size_t at; (at = text.find(curly)) != std::string::npos;) text.replace(at, curly.size(), "'");
    return text;
}

// Trimmed at both ends, every run of blanks made one space.
std::string singleSpaced(std::string_view text) {
    std::string out;
    bool blank = false;
    for (char c : text) {
        if (c == ' ' || c == '\t') {
            blank = true;
            continue;
        }
        if (blank && !out.empty()) out += ' ';
        blank = false;
        out += c;
    }
    return out;
}

// Only A to Z change, which leaves the bytes of multi-byte UTF-8 letters intact; É and é still
// differ.
std::string lowerCase(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Wires `event` on the named child of the quiz. The control lives inside the
// quiz, so the quiz outlives the handler.
template <class Fn>
void onEvent(rt::Clip& quiz, std::string_view name, rt::EventType event, std::string_view key, Fn fn) {
    rt::DisplayObject* control = quiz.child(name);
    if (!control) return;
    rt::Clip* self = &quiz;
    control->on(event, key, [self, fn](rt::DisplayObject&) { fn(*self); });
}

template <class Fn>
void onPress(rt::Clip& quiz, std::string_view name, Fn fn) {
    onEvent(quiz, name, rt::EventType::Click, kClickKey, fn);
}

void setQuizVisible(rt::Clip& panel, bool visible) {
    if (rt::Clip* quiz = panel.childClip(kQuizClip)) quiz->setVisible(visible);
}

}  // namespace

std::string inputName(int item) { return "input_txt" + std::to_string(item); }
std::string revealName(int item) { return "c" + std::to_string(item); }
std::string checkName(int item) { return "s" + std::to_string(item); }
std::string showAnswerName(int item) { return "ca" + std::to_string(item); }

bool answerMatches(std::string_view typed, std::string_view expected) { return typed == expected; }

std::string wrongAnswerHint(std::string_view typed, std::string_view expected) {
    if (answerMatches(typed, expected)) return "";
    // Mend one kind of slip at a time, noting each that changed something,
    // and see whether the mended text is the answer.
    std::vector<std::string_view> slips;
    std::string mended(typed);
    if (std::string straight = straightApostrophes(mended); straight != mended) {
        if (expected.find('\'') != std::string_view::npos) slips.push_back("type the straight apostrophe (')");
        mended = std::move(straight);
    }
    if (std::string spaced = singleSpaced(mended); spaced != mended) {
        slips.push_back("no spaces at either end, and one between words");
        mended = std::move(spaced);
    }
    if (!mended.empty() && mended.back() == '.' && (expected.empty() || expected.back() != '.')) {
        slips.push_back("no full stop at the end");
        mended.pop_back();
    }
    if (mended != expected && lowerCase(mended) == lowerCase(std::string(expected))) {
        slips.push_back("check the capital letters");
        mended = expected;
    }
    if (mended != expected || slips.empty()) return std::string(kTryAgainHint);
    std::string line = "Nearly: ";
    for (std::size_t i = 0; i < slips.size(); ++i) line += std::string(i ? "; " : "") + std::string(slips[i]);
    return line + ".";
}

void quizRest(rt::Clip& panel, const rt::FrameAction&) {
    panel.stop();
    setQuizVisible(panel, false);
}

void quizOpen(rt::Clip& panel, const rt::FrameAction&) {
    rt::Clip* self = &panel;
    if (rt::Clip* exit = panel.childClip(kQuizExit)) {
        // The quiz is hidden at the press, before the closing frames play, rather than when
        // quizRest is reached.
        wireExitButton(*exit, [self] {
            setQuizVisible(*self, false);
            self->gotoAndPlay(kQuizClosingFrame);
        });
    }
    panel.stop();
    setQuizVisible(panel, true);
}

void quizItem(rt::Clip& quiz, const rt::FrameAction& action) {
    const int item = quiz.currentFrame();
    // These two buttons outlast a single item, so each is wired on the first frame it must stand
    // on.
    if (item == 1) onPress(quiz, kNextItemButton, [](rt::Clip& q) { q.nextFrame(); });
    if (item == 2) onPress(quiz, kPreviousItemButton, [](rt::Clip& q) { q.prevFrame(); });
    quiz.stop();
    setVerdict(quiz.stage(), kVerdictNone);
    auto answer = action.args.find(std::string(kAnswerArg));
    if (answer != action.args.end()) stateOf(quiz).answer[item] = answer->second;
    onPress(quiz, checkName(item), [item](rt::Clip& q) { check(q, item); });
    onEvent(quiz, inputName(item), rt::EventType::Enter, kEnterKey, [item](rt::Clip& q) { check(q, item); });
    onPress(quiz, showAnswerName(item), [item](rt::Clip& q) { showAnswer(q, item); });
}

// A divider neither stops the quiz nor wires anything; it only clears the verdict left by an item.
void quizDivider(rt::Clip& quiz, const rt::FrameAction&) { setVerdict(quiz.stage(), kVerdictNone); }

}  // namespace practice
