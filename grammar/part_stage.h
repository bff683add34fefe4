#pragma once
// The six part stages in `stageg`, each holding one deck of slides. A stage
// rests closed on frame 1, opens from "g1" (frame 2) to its open rest on
// frame 11, where its deck shows, and closes from "g2" (frame 12): its close
// action rewinds the grammar narration and the deck, and the stage plays on
// to its last frame, wraps round to frame 1 and stops there.
//
// Frame actions:
//   1      `grammar.stageRest`     stop (closed)
//   2      `grammar.stageOpening`  rewind grammar narration
//   11     `grammar.stageOpen`     stop (open)
//   12/13  `grammar.stageClosing`  rewind grammar narration; the deck goes to slide 1 and stops
//
// Only the part button opens a stage, and only `stageg1`; the others stay
// closed for as long as the section is open.

#include <array>
#include <string>
#include <string_view>

#include "grammar/names.h"
#include "runtime/action_registry.h"

namespace rt {
class Clip;
class Stage;
}  // namespace rt

namespace grammar {

struct PartStage {
    std::string_view name;
    std::string_view deck;
    int closeFrame = 0;  // the frame of the close action: 12 or 13
};

inline constexpr std::array<PartStage, 6> kPartStages{{
    {"stageg1", "gramar1", 13},
    {"stageg2", "gramar2", 12},
    {"stageg3", "gramar3", 12},
    {"stageg4", "gramar4", 13},
    {"stageg5", "gramar5", 12},
    {"stageg6", "gramar6", 12},
}};

// The stage part button opens and closes.
inline constexpr const PartStage& kPartOneStage = kPartStages[0];

constexpr const PartStage* findStage(std::string_view name) {
    for (const PartStage& stage : kPartStages)
        if (stage.name == name) return &stage;
    return nullptr;
}

constexpr const PartStage* stageOfDeck(std::string_view deck) {
    for (const PartStage& stage : kPartStages)
        if (stage.deck == deck) return &stage;
    return nullptr;
}

// "grammar.grammer.stageg.stageg1" and "grammar.grammer.stageg.stageg1.gramar1".
inline std::string stagePath(const PartStage& stage) {
    return std::string(kStageHolderPath) + "." + std::string(stage.name);
}
inline std::string deckPath(const PartStage& stage) { return stagePath(stage) + "." + std::string(stage.deck); }

// The stage goes to "g1" and plays; to "g2" and plays. A stage that is not on
// stage is left alone.
void openPartStage(rt::Stage& stage, const PartStage& part);
void closePartStage(rt::Stage& stage, const PartStage& part);

void stageRest(rt::Clip& stage, const rt::FrameAction& action);
void stageOpening(rt::Clip& stage, const rt::FrameAction& action);
void stageOpen(rt::Clip& stage, const rt::FrameAction& action);
void stageClosing(rt::Clip& stage, const rt::FrameAction& action);

}  // namespace grammar
