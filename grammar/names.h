#pragma once
// The grammar section's names: the instances it addresses, their frames and
// labels, and the frame actions it binds. The section, its start-up checks,
// the content builder and the tests spell them from here. Paths are dotted
// and start below the root timeline. The tables of decks, slides, stages and
// narration clips are in slide_deck.h, part_stage.h and narration_clips.h.

#include <array>
#include <string_view>

#include "runtime/instance_path.h"

namespace grammar {

// A frame and the action it carries: the tables below are what the section,
// the exit holder and the part button carry, for the checks and the builder.
struct FrameActionName {
    int frame;
    std::string_view action;
};

// --- the section, its exit and the backdrop ----------------------------------
inline constexpr std::string_view kGrammarPath = "grammar";
inline constexpr std::string_view kSectionPath = "grammar.grammer";
inline constexpr std::string_view kBackgroundPath = "grammar.grammarbackground";
inline constexpr std::string_view kExitHolderPath = "grammar.grammer.exitholder";
inline constexpr std::string_view kExitPath = "grammar.grammer.exitholder.exitg";

inline constexpr int kSectionClosedFrame = 1;
inline constexpr int kSectionOpeningFrame = 2;
inline constexpr int kSectionOpenFrame = 365;
inline constexpr int kExitLiveFrame = 43;
inline constexpr int kExitRestFrame = 52;
// grammarbackground's frame that shows the backdrop; the frames after it
// take it away.
inline constexpr int kBackdropFrame = 2;
// grammarbackground's rest frame, which shows nothing. The only action the
// backdrop may carry is a plain stop here: once the exit has sent it playing,
// it would otherwise play round and round and show its frame 2 over the home
// screen once a turn.
inline constexpr int kBackdropRestFrame = 1;
inline constexpr std::string_view kBackdropRestAction = "stop";

inline constexpr std::string_view kSectionRestAction = "grammar.sectionRest";
inline constexpr std::string_view kSectionOpeningAction = "grammar.sectionOpening";
inline constexpr std::string_view kSectionOpenAction = "grammar.sectionOpen";
inline constexpr std::string_view kExitLiveAction = "grammar.exitLive";
inline constexpr std::string_view kExitRestAction = "grammar.exitRest";

inline constexpr std::array<FrameActionName, 3> kSectionActions{{
    {kSectionClosedFrame, kSectionRestAction},
    {kSectionOpeningFrame, kSectionOpeningAction},
    {kSectionOpenFrame, kSectionOpenAction},
}};
inline constexpr std::array<FrameActionName, 2> kExitHolderActions{{
    {kExitLiveFrame, kExitLiveAction},
    {kExitRestFrame, kExitRestAction},
}};

// --- the part button ---------------------------------------------------------
inline constexpr std::string_view kPartButtonPath = "grammar.grammer.partg";
inline constexpr std::string_view kFacePath = "grammar.grammer.partg.but6";
inline constexpr std::string_view kFaceHoverPath = "grammar.grammer.partg.but6.bu6";
inline constexpr std::string_view kFaceButtonPath = "grammar.grammer.partg.but6.button_6";
inline constexpr std::string_view kCloseControlPath = "grammar.grammer.partg.closeg";

inline constexpr int kPartIntroFrames = 140;
inline constexpr int kPartRestFrame = 141;
inline constexpr int kPartOpeningFrame = 142;
inline constexpr int kPartOpenFrame = 150;
inline constexpr int kPartHoldFrame = 151;
inline constexpr int kPartClosingFrame = 152;
inline constexpr int kPartReturnFrame = 160;
inline constexpr std::string_view kPartClosedLabel = "g1";
inline constexpr std::string_view kPartOpenLabel = "g2";
inline constexpr std::string_view kPartClosingLabel = "g3";

inline constexpr int kFaceRestFrame = 36;
inline constexpr std::string_view kHoverOverLabel = "b41";
inline constexpr std::string_view kHoverOutLabel = "b42";

inline constexpr std::string_view kPartRestAction = "grammar.partRest";
inline constexpr std::string_view kPartOpeningAction = "grammar.partOpening";
inline constexpr std::string_view kPartOpenAction = "grammar.partOpen";
inline constexpr std::string_view kPartHoldAction = "grammar.partHold";
inline constexpr std::string_view kPartClosingAction = "grammar.partClosing";
inline constexpr std::string_view kPartReturnAction = "grammar.partReturn";
inline constexpr std::string_view kFaceRestAction = "grammar.faceRest";

inline constexpr std::array<FrameActionName, 6> kPartButtonActions{{
    {kPartRestFrame, kPartRestAction},
    {kPartOpeningFrame, kPartOpeningAction},
    {kPartOpenFrame, kPartOpenAction},
    {kPartHoldFrame, kPartHoldAction},
    {kPartClosingFrame, kPartClosingAction},
    {kPartReturnFrame, kPartReturnAction},
}};

// --- the part stages ---------------------------------------------------------
inline constexpr std::string_view kStageHolderPath = "grammar.grammer.stageg";

inline constexpr int kStageRestFrame = 1;
inline constexpr int kStageOpeningFrame = 2;  // "g1"
inline constexpr int kStageOpenFrame = 11;
inline constexpr int kStageClosingFrame = 12;  // "g2"
inline constexpr std::string_view kStageOpenLabel = "g1";
inline constexpr std::string_view kStageCloseLabel = "g2";

inline constexpr std::string_view kStageRestAction = "grammar.stageRest";
inline constexpr std::string_view kStageOpeningAction = "grammar.stageOpening";
inline constexpr std::string_view kStageOpenAction = "grammar.stageOpen";
inline constexpr std::string_view kStageClosingAction = "grammar.stageClosing";

// --- the slide decks' controls -----------------------------------------------
inline constexpr std::string_view kSlideAction = "grammar.slide";

inline constexpr std::string_view kStartControl = "startg";
inline constexpr std::string_view kNextControl = "nextgarmar6";
inline constexpr std::string_view kPreviousControl = "Prevgarmar6";

// --- the narration clips -----------------------------------------------------
inline constexpr std::string_view kNarrationHolderPath = "grammar.Gsoundg";
inline constexpr int kNarrationRestFrame = 1;
// The first frame after the rest frame, where a slide may start a clip.
inline constexpr int kNarrationStartFrame = 2;

inline constexpr std::string_view kNarrationRestAction = "grammar.narrationRest";
inline constexpr std::string_view kTurnAction = "grammar.turn";
inline constexpr std::string_view kFinalAction = "grammar.final";

}  // namespace grammar
