/*
 * Binds the section's frame actions to their functions and declares what the content must hold for
 * them to work on. install fills the registry, then runs one need function per area: the section
 * with its backdrop and exit, the part button, the stages with their decks, and the narration.
 * Simple demands go straight into the Requirements object; rules that need a whole clip are handed
 * over as callbacks that add to an error list. Bindings and checks share the same name constants.
 */
#include "grammar/grammar.h"

#include <map>
#include <string>
#include <vector>

#include "grammar/narration_clips.h"
#include "grammar/part_button.h"
#include "grammar/part_stage.h"
#include "grammar/section.h"
#include "grammar/slide_deck.h"

namespace grammar {

namespace {

using rt::childPath;
using rt::quoted;

using FrameActions = std::map<int, std::string_view>;

// The clip carries these actions on these frames, and none on any other
// but those `allowed` (which it need not carry).
void needActions(rt::Requirements& needs, const std::string& path, const FrameActions& wanted,
                 const FrameActions& allowed = {}) {
    // Wanted frames are dealt with here; the callback below skips them and looks only for extras.
    for (const auto& [frame, name] : wanted) needs.actionOnFrame(path, frame, std::string(name));
    // The callback owns copies of both maps, but the names inside are string_views, so callers
    // must pass text that outlives the check. The constants from names.h do.
    needs.clipCheck(path, [path, wanted, allowed](const rt::ClipDef& clip, const rt::Library&, rt::ErrorList& errors) {
        for (const auto& [frame, action] : clip.actions) {
            if (wanted.count(frame)) continue;
            auto it = allowed.find(frame);
            // An allowed frame passes only with its own action name: for the backdrop, stop on
            // frame 1 is accepted, while another action there or stop on frame 2 is reported.
            if (it == allowed.end() || it->second != action.name)
                errors.add("content: clip " + quoted(path) + " has action " + quoted(action.name) + " on frame " +
                           std::to_string(frame) + ", which carries none");
        }
    });
}

void needNoActions(rt::Requirements& needs, const std::string& path) { needActions(needs, path, {}); }

template <std::size_t N>
FrameActions actionsOf(const std::array<FrameActionName, N>& table) {
    FrameActions actions;
    // A frame listed twice would keep only its last row, so each table names a frame once.
    for (const FrameActionName& row : table) actions[row.frame] = row.action;
    return actions;
}

// Each of grammer's children that the section addresses is one instance from
// the frame it comes in on to grammer's last frame, so that it runs its own
// frames once per opening and keeps its state while the section is open.
void checkSectionContent(const rt::ClipDef& grammer, const rt::Library&, rt::ErrorList& errors) {
    for (std::string_view name : {rt::leafName(kPartButtonPath), rt::leafName(kStageHolderPath), rt::leafName(kExitHolderPath)}) {
        int placements = 0;
        for (const rt::Placement& p : grammer.children) {
            if (p.instanceName != name) continue;
            ++placements;
            // In a section of 365 frames, 2..365 passes, while 1..365 and 2..364 are both
            // reported. The end is measured against the clip's real length, so a longer section
            // needs longer placements too.
            if (p.firstFrame <= kSectionClosedFrame || p.lastFrame < grammer.frameCount)
                errors.add("content: " + quoted(childPath(kSectionPath, name)) + " stands on frames " +
                           std::to_string(p.firstFrame) + ".." + std::to_string(p.lastFrame) + " of " +
                           quoted(kSectionPath) + ", needs one instance from frame 2 or later to frame " +
                           std::to_string(grammer.frameCount));
        }
        // Catches two full-length placements, which both pass the span test above. Zero placements
        // pass here; a missing child is left to the needs.instance calls made for these same
        // paths.
        if (placements > 1)
            errors.add("content: " + quoted(childPath(kSectionPath, name)) + " is placed " +
                       std::to_string(placements) + " times in " + quoted(kSectionPath) + ", needs one instance");
    }
}

void needSection(rt::Requirements& needs) {
    const std::string section(kSectionPath);
    needs.instance(std::string(kGrammarPath));
    needs.instance(section);
    needs.minFrames(section, kSectionOpenFrame);
    needActions(needs, section, actionsOf(kSectionActions));
    needs.clipCheck(section, checkSectionContent);

    const std::string backdrop(kBackgroundPath);
    needs.instance(backdrop);
    needs.minFrames(backdrop, kBackdropFrame);
    // Nothing is wanted here, so a backdrop without any action passes; the stop on frame 1 is
    // merely tolerated.
    needActions(needs, backdrop, {}, {{kBackdropRestFrame, kBackdropRestAction}});
    needs.instance(std::string(kNarrationHolderPath));
    needNoActions(needs, std::string(kNarrationHolderPath));
    needNoActions(needs, std::string(kGrammarPath));

    const std::string holder(kExitHolderPath);
    needs.instance(holder);
    needs.minFrames(holder, kExitRestFrame);
    needActions(needs, holder, actionsOf(kExitHolderActions));
    needs.instance(std::string(kExitPath));
    needs.instanceSpan(std::string(kExitPath), kExitLiveFrame, kExitRestFrame);
    needNoActions(needs, std::string(kExitPath));
}

void needPartButton(rt::Requirements& needs) {
    const std::string button(kPartButtonPath);
    needs.instance(button);
    needs.instanceSpan(button, kSectionOpeningFrame, kSectionOpenFrame);
    needs.minFrames(button, kPartReturnFrame);
    // These labels stand on frames 141, 150 and 152, which also carry actions, so a jump to one
    // lands on an action frame. The rule that keeps narration labels off action frames does not
    // hold here.
    needs.labelOnFrame(button, std::string(kPartClosedLabel), kPartRestFrame);
    needs.labelOnFrame(button, std::string(kPartOpenLabel), kPartOpenFrame);
    needs.labelOnFrame(button, std::string(kPartClosingLabel), kPartClosingFrame);
    needActions(needs, button, actionsOf(kPartButtonActions));

    const std::string face(kFacePath);
    needs.instance(face);
    needs.instanceSpan(face, 1, kPartReturnFrame);
    needs.minFrames(face, kFaceRestFrame);
    needActions(needs, face, {{kFaceRestFrame, kFaceRestAction}});

    const std::string hover(kFaceHoverPath);
    needs.instance(hover);
    needs.label(hover, std::string(kHoverOverLabel));
    needs.label(hover, std::string(kHoverOutLabel));
    needNoActions(needs, hover);

    needs.instance(std::string(kFaceButtonPath), rt::SymbolKind::Button);
    needs.instanceSpan(std::string(kFaceButtonPath), kFaceRestFrame, kFaceRestFrame);

    needs.instance(std::string(kCloseControlPath));
    needs.instanceSpan(std::string(kCloseControlPath), kPartOpenFrame, kPartHoldFrame);
}

void needStagesAndDecks(rt::Requirements& needs) {
    needs.instance(std::string(kStageHolderPath));
    needNoActions(needs, std::string(kStageHolderPath));
    for (const PartStage& part : kPartStages) {
        const std::string stage = stagePath(part);
        needs.instance(stage);
        needs.minFrames(stage, part.closeFrame);
        needs.labelOnFrame(stage, std::string(kStageOpenLabel), kStageOpeningFrame);
        needs.labelOnFrame(stage, std::string(kStageCloseLabel), kStageClosingFrame);
        // The close label stands on frame 12, but the closing action belongs on the stage's own
        // closeFrame, so changing one does not move the other.
        needActions(needs, stage,
                    {{kStageRestFrame, kStageRestAction},
                     {kStageOpeningFrame, kStageOpeningAction},
                     {kStageOpenFrame, kStageOpenAction},
                     {part.closeFrame, kStageClosingAction}});

        // The result is used without a null test, so each stage row has to name a deck that
        // findDeck knows.
        const Deck* deck = findDeck(part.deck);
        const std::string deckAt = deckPath(part);
        needs.instance(deckAt);
        // Open, the stage shows its deck where it stands; the close action
        // rewinds the same deck.
        needs.instanceSpan(deckAt, kStageOpeningFrame, part.closeFrame);
        // One frame is one slide: a deck of 5 slides has exactly frames 1 to 5, each carrying the
        // slide action.
        needs.exactFrames(deckAt, deck->slides);
        FrameActions slides;
        for (int n = 1; n <= deck->slides; ++n) slides[n] = kSlideAction;
        needActions(needs, deckAt, slides);

        needs.instanceSpan(childPath(deckAt, kStartControl), 1, 1);
        needs.instanceSpan(childPath(deckAt, kNextControl), 2, deck->slides);
        // Previous is asked for one slide later than next, so slide 2 must offer next but need not
        // offer a way back.
        needs.instanceSpan(childPath(deckAt, kPreviousControl), 3, deck->slides);
        for (std::string_view control : {kStartControl, kNextControl, kPreviousControl})
            needNoActions(needs, childPath(deckAt, control));
    }
}

// Labels stand on frames without actions: a jump onto a turn frame would
// step the deck once more.
void checkLabelsOffActions(const std::string& path, const rt::ClipDef& clip, rt::ErrorList& errors) {
    for (const auto& [label, frame] : clip.labels)
        if (clip.actions.count(frame))
            errors.add("content: clip " + quoted(path) + " has label " + quoted(label) + " on frame " +
                       std::to_string(frame) + ", which carries an action");
}

void needNarration(rt::Requirements& needs) {
    for (const NarrationClip& row : kNarrationClips) {
        const std::string path = narrationPath(row.name);
        needs.instance(path);
        needs.minFrames(path, row.finalFrame);
        // For l3 this gives rest on 1, turns on 4298 and 11131, and final on 16186. Turns are
        // written last, so one equal to the rest or final frame would replace that action.
        FrameActions actions{{kNarrationRestFrame, kNarrationRestAction}, {row.finalFrame, kFinalAction}};
        for (int frame : row.turns()) actions[frame] = kTurnAction;
        needActions(needs, path, actions);
        needs.clipCheck(path, [path](const rt::ClipDef& clip, const rt::Library&, rt::ErrorList& errors) {
            checkLabelsOffActions(path, clip, errors);
        });
    }
    // Every label a slide starts a clip at; where the slide speaks a segment
    // of the clip, within that segment: after the turn frame before it and
    // before the frame that ends it.
    for (const SlideRow& slideRow : kSlides) {
        if (slideRow.startLabel.empty()) continue;
        const NarrationClip* clip = findNarrationClip(slideRow.startClip);
        const std::string path = narrationPath(slideRow.startClip);
        const std::string label(slideRow.startLabel);
        if (clip && slideRow.segment > 0) {
            // For segment 2 of l3 the label must lie within 4299..11130, which leaves out the
            // turns on 4298 and 11131. Segment 1 starts after the rest frame, giving 2..4297.
            needs.labelWithin(path, label, clip->segmentAfter(slideRow.segment) + 1,
                              clip->segmentEnd(slideRow.segment) - 1);
        } else {
            // Without a segment number, or without a row for the clip, the label may stand on
            // whatever frame it likes.
            needs.label(path, label);
        }
    }
}

void bindAction(rt::ActionRegistry& actions, std::string_view name, rt::ActionFn fn) {
    actions.bind(std::string(name), std::move(fn));
}

}  // namespace

// A new action needs both a binding here and a frame entry in what the need functions ask for, as
// needActions reports an action it was not told of. The backdrop's stop is the one accepted name
// not bound here.
void install(rt::ActionRegistry& actions, rt::Requirements& needs) {
    bindAction(actions, kSectionRestAction, sectionRest);
    bindAction(actions, kSectionOpeningAction, sectionOpening);
    bindAction(actions, kSectionOpenAction, sectionOpen);
    bindAction(actions, kExitLiveAction, exitLive);
    bindAction(actions, kExitRestAction, exitRest);

    bindAction(actions, kPartRestAction, partRest);
    bindAction(actions, kPartOpeningAction, partOpening);
    bindAction(actions, kPartOpenAction, partOpen);
    bindAction(actions, kPartHoldAction, partHold);
    bindAction(actions, kPartClosingAction, partClosing);
    bindAction(actions, kPartReturnAction, partReturn);
    bindAction(actions, kFaceRestAction, faceRest);

    bindAction(actions, kStageRestAction, stageRest);
    bindAction(actions, kStageOpeningAction, stageOpening);
    bindAction(actions, kStageOpenAction, stageOpen);
    bindAction(actions, kStageClosingAction, stageClosing);

    bindAction(actions, kSlideAction, slide);

    bindAction(actions, kNarrationRestAction, narrationRest);
    bindAction(actions, kTurnAction, turn);
    bindAction(actions, kFinalAction, finalFrame);

    needSection(needs);
    needPartButton(needs);
    needStagesAndDecks(needs);
    needNarration(needs);
}

}  // namespace grammar
