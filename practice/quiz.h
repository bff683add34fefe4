#pragma once
// The quiz panel `quizehome` and the quiz clip `levelqiz` inside it.
//
// quizehome: frame 1 shows for one tick and plays on; frame 2 is the rest
// frame; 3 to 14 the opening run; 15 the open frame with `exitt3`; 16 is
// jumped over; 17 to the last frame the closing run, which wraps to frame 1.
//
// levelqiz: 32 frames, item n on frame n (1-10, 12-21, 23-32) with its
// controls `input_txt`n, `c`n, `s`n and `ca`n on that frame alone, and the
// dividers 11 and 22. `ansewer` (labels "c", "w", "n"), `nextp` and `prevp`
// stand across the frames as one instance each. The expected answer of item
// n comes as the "answer" argument of frame n's action and is kept in
// levelqiz's state() as `answer`n.
//
// levelqiz stands on every frame of quizehome, so the quiz survives the
// panel's closing: the panel reopens on the frame the learner left, with
// that frame's controls as they were. It is shown only while the panel is
// open, so that the closed panel draws nothing: it is created hidden, the
// open frame shows it, and both the exit press and the rest frame hide it.
//
// Frame actions bound here (names in names.h):
//   quizehome frame 2    practice.quizRest
//   quizehome frame 15   practice.quizOpen
//   levelqiz items       practice.quizItem { "answer": expected answer }
//   levelqiz 11 and 22   practice.quizDivider

#include <array>
#include <map>
#include <string>
#include <string_view>

#include "practice/names.h"
#include "runtime/action_registry.h"

namespace practice {

constexpr bool isQuizItem(int frame) {
    if (frame < 1 || frame > kQuizFrames) return false;
    for (int divider : kQuizDividers)
        if (frame == divider) return false;
    return true;
}
std::string inputName(int item);       // input_txt<n>
std::string revealName(int item);      // c<n>
std::string checkName(int item);       // s<n>
std::string showAnswerName(int item);  // ca<n>
// hint<n>: a display text beside the verdict, on frame n alone. It is
// optional: a package without it gets the bare verdict.
inline std::string hintName(int item) { return "hint" + std::to_string(item); }

// What levelqiz keeps: the expected answers set so far, by item.
struct QuizState {
    std::map<int, std::string> answer;
};

// The check: the whole typed text against the expected answer, byte for
// byte. Case, every space and every punctuation mark count; nothing is
// trimmed, folded or normalised (a typographic apostrophe is not U+0027).
bool answerMatches(std::string_view typed, std::string_view expected);

// The line shown beside a wrong verdict. For a near miss it says what is
// off, never what the answer is: a final full stop, capital letters, blanks
// at either end or doubled, a typographic apostrophe (’ ‘ ʼ) where the answer
// has U+0027, or several of these at once. Any other wrong answer gets the
// invitation kTryAgainHint. Empty for the exact answer. The verdict itself
// stays the exact comparison above.
std::string wrongAnswerHint(std::string_view typed, std::string_view expected);
inline constexpr std::string_view kTryAgainHint = "Not quite. Try again, or press Show answer.";

// practice.quizRest: quizehome stops, closed; the quiz is hidden.
void quizRest(rt::Clip& panel, const rt::FrameAction& action);

// practice.quizOpen: `exitt3` is wired (a press hides the quiz and plays the
// closing run from frame 17), the quiz is shown, and the panel stops.
void quizOpen(rt::Clip& panel, const rt::FrameAction& action);

// practice.quizItem on frame n, in order: frame 1 wires `nextp` (one frame
// forward), frame 2 wires `prevp` (one frame back); the quiz stops on n; the
// verdict goes to "n"; `answer`n is set from the frame's "answer"; `s`n is
// wired to the check of item n and `ca`n to its show-answer. Enter in
// `input_txt`n runs the same check, as a press on `s`n would. A check also
// sets `hint`n to wrongAnswerHint(); the show-answer empties it.
void quizItem(rt::Clip& quiz, const rt::FrameAction& action);

// practice.quizDivider: the verdict goes to "n".
void quizDivider(rt::Clip& quiz, const rt::FrameAction& action);

}  // namespace practice
