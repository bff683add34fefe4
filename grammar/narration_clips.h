#pragma once
// The grammar narration: eight clips in `Gsoundg`, each a long recording laid
// along its frames and cut into segments, one segment per slide. A clip
// speaks only while its playhead plays, from where the playhead stands.
//
// Frames that carry actions, and no others:
//   1            `grammar.narrationRest`  the clip stops (rest, silent)
//   turn frames  `grammar.turn`           the clip steps its deck forward and plays on
//   final frame  `grammar.final`          for some clips a last step of the deck; then the clip stops
//
// A slide starts a clip from frame 2 or at a segment label ("l1".."l6"). A
// segment runs from its start to the next turn frame or to the final frame.
// Segment labels stand on frames without actions: a label on a turn frame
// would step the deck once more when a slide jumps onto it.

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "grammar/names.h"
#include "runtime/action_registry.h"

namespace rt {
class Clip;
class Stage;
}  // namespace rt

namespace grammar {

enum class FinalStep {
    StepsDeckThenStops,  // the new slide then sends the clip to rest
    Stops,               // the deck stays on its slide
};

inline constexpr int kMaxTurnFrames = 12;

struct NarrationClip {
    std::string_view name;
    // The turn frames before the final frame, in frame order.
    std::array<int, kMaxTurnFrames> turnFrames{};
    int turnCount = 0;
    int finalFrame = 0;
    FinalStep final = FinalStep::Stops;
    // The deck that the turn frames (and a stepping final frame) step.
    std::string_view deck;

    constexpr std::span<const int> turns() const { return {turnFrames.data(), static_cast<std::size_t>(turnCount)}; }
    // Segments end at each turn frame and at the final frame.
    constexpr int segmentCount() const { return turnCount + 1; }
    // The frame that ends segment `segment` (1-based).
    constexpr int segmentEnd(int segment) const {
        return segment <= turnCount ? turnFrames[static_cast<std::size_t>(segment - 1)] : finalFrame;
    }
    // The frame after which segment `segment` starts: the rest frame for the
    // first, else the turn frame that ends the one before.
    constexpr int segmentAfter(int segment) const {
        return segment == 1 ? kNarrationRestFrame : turnFrames[static_cast<std::size_t>(segment - 2)];
    }
};

// In the order that rewinding visits them.
inline constexpr std::array<NarrationClip, 8> kNarrationClips{{
    {"l1", {11803}, 1, 16749, FinalStep::StepsDeckThenStops, "gramar1"},
    {"l2", {7059}, 1, 12261, FinalStep::StepsDeckThenStops, "gramar1"},
    {"l3", {4298, 11131}, 2, 16186, FinalStep::StepsDeckThenStops, "gramar1"},
    {"l4p1", {2466}, 1, 7023, FinalStep::StepsDeckThenStops, "gramar1"},
    {"l4p2", {3975, 8030, 13863}, 3, 19450, FinalStep::Stops, "gramar1"},
    {"l4p3", {859, 1753, 2735, 3963, 5329, 6821, 8528, 9893, 11836, 13442, 15356, 15890}, 12, 17913, FinalStep::Stops,
     "gramar4"},
    {"l5", {1678, 4662}, 2, 7692, FinalStep::Stops, "gramar5"},
    {"l6", {2405}, 1, 3769, FinalStep::Stops, "gramar6"},
}};

// The row of a clip by its instance name, or null.
constexpr const NarrationClip* findNarrationClip(std::string_view name) {
    for (const NarrationClip& row : kNarrationClips)
        if (row.name == name) return &row;
    return nullptr;
}

// "grammar.Gsoundg.l3"
inline std::string narrationPath(std::string_view clip) {
    return std::string(kNarrationHolderPath) + "." + std::string(clip);
}

// `grammar.narrationRest`: the clip stops on its rest frame.
void narrationRest(rt::Clip& clip, const rt::FrameAction& action);
// `grammar.turn`: the clip steps its deck forward and plays on. The deck's
// new slide sends the clip on to its next segment.
void turn(rt::Clip& clip, const rt::FrameAction& action);
// `grammar.final`: where the row says so, the clip steps its deck forward;
// then it stops, on whatever frame the new slide left it.
void finalFrame(rt::Clip& clip, const rt::FrameAction& action);

}  // namespace grammar
