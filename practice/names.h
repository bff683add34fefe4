#pragma once
// The practice tools' names: the three panels with their frames, the
// instances inside them, the frame actions and their args. The panels, their
// start-up checks, the content builder and the tests spell them from here.
// Paths are dotted and start below the root timeline. The vocabulary panel's
// sections are tabled in vocabulary_panel.h.

#include <array>
#include <string_view>

namespace practice {

// --- the vocabulary panel ---------------------------------------------------------
inline constexpr std::string_view kVocabularyPanel = "voc";
inline constexpr std::string_view kVocabularyExit = "exitt";
inline constexpr std::string_view kVocRestAction = "practice.vocRest";
inline constexpr std::string_view kVocOpenAction = "practice.vocOpen";
inline constexpr std::string_view kVocCloseAction = "practice.vocClose";

// --- the quiz ---------------------------------------------------------------------
inline constexpr std::string_view kQuizPanel = "quizehome";
inline constexpr std::string_view kQuizClip = "levelqiz";
inline constexpr std::string_view kQuizExit = "exitt3";
// Every change of verdict goes by this path from the root.
inline constexpr std::string_view kVerdictPath = "quizehome.levelqiz.ansewer";
inline constexpr std::string_view kVerdictName = "ansewer";
inline constexpr std::string_view kNextItemButton = "nextp";
inline constexpr std::string_view kPreviousItemButton = "prevp";
inline constexpr std::string_view kAnswerArg = "answer";  // practice.quizItem: the expected answer

inline constexpr int kQuizRestFrame = 2;
inline constexpr int kQuizOpenFrame = 15;
inline constexpr int kQuizClosingFrame = 17;
inline constexpr int kQuizFrames = 32;
inline constexpr std::array<int, 2> kQuizDividers{11, 22};

// The verdict clip's labels.
inline constexpr std::string_view kVerdictCorrect = "c";
inline constexpr std::string_view kVerdictWrong = "w";
inline constexpr std::string_view kVerdictNone = "n";

inline constexpr std::string_view kQuizRestAction = "practice.quizRest";
inline constexpr std::string_view kQuizOpenAction = "practice.quizOpen";
inline constexpr std::string_view kQuizItemAction = "practice.quizItem";
inline constexpr std::string_view kQuizDividerAction = "practice.quizDivider";

// --- the voice recorder ----------------------------------------------------------------
inline constexpr std::string_view kRecorderPanel = "Recordd";
inline constexpr std::string_view kRecorderExit = "exitt2";
inline constexpr std::string_view kRecordButton = "rec_btn";
inline constexpr std::string_view kRecordLabel = "rec_lab";
inline constexpr std::string_view kRecordMessage = "rec_mesg";
inline constexpr std::string_view kPlayButton = "play_btn";
inline constexpr std::string_view kPlayLabel = "play_lab";
inline constexpr std::string_view kPlayMessage = "play_mesg";
// Beside the toggles, and optional (a package without them records all the
// same): the dialogue line to read aloud, the level meter (frame 1 at rest,
// one frame more for each step of loudness), the take's length and the note
// shown when there is no microphone.
inline constexpr std::string_view kRecorderLine = "rec_line";
inline constexpr std::string_view kRecorderMeter = "rec_meter";
inline constexpr std::string_view kRecorderLength = "rec_time";
inline constexpr std::string_view kRecorderNote = "rec_note";
inline constexpr int kMeterFrames = 13;
inline constexpr int kRecorderRestFrame = 1;
inline constexpr int kRecorderOpenFrame = 18;
inline constexpr int kRecorderClosingFrame = 19;

inline constexpr std::string_view kRecordRestAction = "practice.recordRest";
inline constexpr std::string_view kRecordOpenAction = "practice.recordOpen";
inline constexpr std::string_view kRecordCloseAction = "practice.recordClose";

}  // namespace practice
