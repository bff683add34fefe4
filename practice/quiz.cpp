#include "practice/quiz.h"

#include <any>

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

void check(rt::Clip& quiz, int item) {
    rt::DisplayObject* field = quiz.child(inputName(item));
    rt::TextField* typed = field ? field->asTextField() : nullptr;
    const std::string* expected = expectedAnswer(quiz, item);
    if (!typed || !expected) return;
    setVerdict(quiz.stage(), answerMatches(typed->text(), *expected) ? kVerdictCorrect : kVerdictWrong);
}

void showAnswer(rt::Clip& quiz, int item) {
    rt::DisplayObject* field = quiz.child(revealName(item));
    rt::TextField* reveal = field ? field->asTextField() : nullptr;
    const std::string* expected = expectedAnswer(quiz, item);
    if (!reveal || !expected) return;
    reveal->setText(*expected);
    setVerdict(quiz.stage(), kVerdictNone);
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

void quizRest(rt::Clip& panel, const rt::FrameAction&) {
    panel.stop();
    setQuizVisible(panel, false);
}

void quizOpen(rt::Clip& panel, const rt::FrameAction&) {
    rt::Clip* self = &panel;
    if (rt::Clip* exit = panel.childClip(kQuizExit)) {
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

void quizDivider(rt::Clip& quiz, const rt::FrameAction&) { setVerdict(quiz.stage(), kVerdictNone); }

}  // namespace practice
