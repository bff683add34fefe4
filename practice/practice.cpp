/*
 * Ties the three practice panels to the runtime at start-up: their frame handlers are bound to
 * action names, and the content they rely on is declared as requirements. Simple demands, such as
 * an action on a given frame, go straight to the requirements object. Those that need a look at a
 * clip's placements or action args are registered as check functions, which add their findings to
 * an error list.
 */
#include "practice/practice.h"

#include <set>
#include <string>

#include "practice/quiz.h"
#include "practice/recorder.h"
#include "practice/vocabulary_panel.h"

namespace practice {

namespace {

using rt::childPath;
using rt::quoted;

// The placements of `name` that stand on `frame`.
int placedOn(const rt::ClipDef& clip, std::string_view name, int frame) {
    // Both ends of a placement count: one on frames 10 to 15 is found on 15 but not on 16. Two
    // placements that overlap on the frame give 2.
    int count = 0;
    for (const rt::Placement& p : clip.children)
        if (p.instanceName == name && p.firstFrame <= frame && frame <= p.lastFrame) ++count;
    return count;
}

// A control that must stand on `frame`: reported when it is missing there.
void needOnFrame(const rt::ClipDef& clip, std::string_view clipName, std::string_view name, int frame,
                 rt::ErrorList& errors) {
    if (placedOn(clip, name, frame) == 0)
        errors.add("content: " + quoted(childPath(clipName, name)) + " is not placed on frame " +
                   std::to_string(frame) + " of " + quoted(clipName));
}

// --- the vocabulary panel --------------------------------------------------------

// exitt on every open frame; no actions but the tabled ones (the opening and
// closing runs are animation only).
void checkVocabulary(const rt::ClipDef& voc, const rt::Library&, rt::ErrorList& errors) {
    // The end frame is put in by hand, the rest come from the table. A rest frame is added only if
    // its section stops there, so an action on a rest frame that merely passes by is reported
    // below, unless another entry tables that frame.
    std::set<int> tabled{kVocabularyEndFrame};
    for (const VocabularySection& section : kVocabularyTable) {
        if (section.restStops) tabled.insert(section.restFrame);
        tabled.insert(section.openFrame);
        tabled.insert(section.closeFrame);
        needOnFrame(voc, kVocabularyPanel, kVocabularyExit, section.openFrame, errors);
    }
    for (const auto& [frame, action] : voc.actions)
        if (!tabled.count(frame))
            errors.add("content: clip " + quoted(kVocabularyPanel) + " has action " + quoted(action.name) +
                       " on frame " + std::to_string(frame) + ", which must carry none");
}

void installVocabulary(rt::ActionRegistry& actions, rt::Requirements& needs) {
    actions.bind(kVocRestAction, vocabularyRest);
    actions.bind(kVocOpenAction, vocabularyOpen);
    actions.bind(kVocCloseAction, vocabularyClose);

    const std::string voc(kVocabularyPanel);
    needs.instance(voc);
    needs.exactFrames(voc, kVocabularyFrames);
    // Every section needs its label, but only those that stop need a rest action. The condition
    // must agree with the one in checkVocabulary, or a frame could be required to carry an action
    // and refused for having it.
    for (const VocabularySection& section : kVocabularyTable) {
        needs.labelOnFrame(voc, sectionLabel(section.lesson), section.restFrame);
        if (section.restStops) needs.actionOnFrame(voc, section.restFrame, kVocRestAction);
        needs.actionOnFrame(voc, section.openFrame, kVocOpenAction);
        needs.actionOnFrame(voc, section.closeFrame, kVocCloseAction);
    }
    needs.actionOnFrame(voc, kVocabularyEndFrame, kVocRestAction);
    needs.instance(childPath(voc, kVocabularyExit));
    needs.clipCheck(voc, checkVocabulary);
}

// --- the quiz ----------------------------------------------------------------------

// levelqiz stands as one instance on every frame of the panel (the quiz
// survives closing); exitt3 on the open frame.
void checkQuizPanel(const rt::ClipDef& panel, const rt::Library&, rt::ErrorList& errors) {
    needOnFrame(panel, kQuizPanel, kQuizExit, kQuizOpenFrame, errors);
    // Two counts are needed. On a 20-frame panel, placements on 1..10 and 11..20 make two with
    // none spanning; a full-length one with a second beside it makes one spanning but two
    // placements. Both fail, since the answers are kept in the state of a single quiz clip.
    int spanning = 0, placements = 0;
    for (const rt::Placement& p : panel.children) {
        if (p.instanceName != kQuizClip) continue;
        ++placements;
        if (p.firstFrame == 1 && p.lastFrame >= panel.frameCount) ++spanning;
    }
    if (placements != 1 || spanning != 1)
        errors.add("content: " + quoted(childPath(kQuizPanel, kQuizClip)) + " must be one instance on all " +
                   std::to_string(panel.frameCount) + " frames of " + quoted(kQuizPanel));
}

// Each item frame names its expected answer, and holds its four controls on
// that frame alone; the answer field is editable.
void checkQuizClip(const rt::ClipDef& quiz, const rt::Library& library, rt::ErrorList& errors) {
    const std::string quizPath = childPath(kQuizPanel, kQuizClip);
    for (int item = 1; item <= kQuizFrames; ++item) {
        if (!isQuizItem(item)) continue;
        auto action = quiz.actions.find(item);
        // A frame without the item action is passed over here, since installQuiz demands that
        // action itself. Where it is present, a missing answer and an empty one are the same
        // error.
        if (action != quiz.actions.end() && action->second.name == kQuizItemAction) {
            auto answer = action->second.args.find(std::string(kAnswerArg));
            if (answer == action->second.args.end() || answer->second.empty())
                errors.add("content: item " + std::to_string(item) + " of " + quoted(quizPath) +
                           " has no " + quoted(kAnswerArg));
        }
        for (const std::string& name : {inputName(item), revealName(item), checkName(item), showAnswerName(item)}) {
            for (const rt::Placement& p : quiz.children) {
                if (p.instanceName != name) continue;
                // Item 5's controls must have 5 as both first and last frame, because quizItem
                // wires them when its action runs there and finds them by that number.
                if (p.firstFrame != item || p.lastFrame != item)
                    errors.add("content: " + quoted(childPath(quizPath, name)) + " stands on frames " +
                               std::to_string(p.firstFrame) + ".." + std::to_string(p.lastFrame) + ", needs frame " +
                               std::to_string(item) + " alone");
                // A symbol the library does not hold is passed over, and text() is read only once
                // the kind is known to be Text. The reveal field is not held to this, as nobody
                // types in it.
                const rt::SymbolDef* symbol = library.find(p.symbol);
                if (name == inputName(item) && symbol && symbol->kind == rt::SymbolKind::Text && !symbol->text().editable)
                    errors.add("content: " + quoted(childPath(quizPath, name)) + " is not an editable text field");
            }
        }
    }
}

void installQuiz(rt::ActionRegistry& actions, rt::Requirements& needs) {
    actions.bind(kQuizRestAction, quizRest);
    actions.bind(kQuizOpenAction, quizOpen);
    actions.bind(kQuizItemAction, quizItem);
    actions.bind(kQuizDividerAction, quizDivider);

    const std::string panel(kQuizPanel);
    needs.instance(panel);
    needs.minFrames(panel, kQuizClosingFrame);
    needs.actionOnFrame(panel, kQuizRestFrame, kQuizRestAction);
    needs.actionOnFrame(panel, kQuizOpenFrame, kQuizOpenAction);
    needs.instance(childPath(panel, kQuizExit));
    needs.clipCheck(panel, checkQuizPanel);

    const std::string quiz = childPath(panel, kQuizClip);
    needs.instance(quiz);
    needs.exactFrames(quiz, kQuizFrames);
    // isQuizItem picks one of two actions for each frame, and checkQuizClip uses the same test.
    // Frame 11 is a divider and needs no controls; frame 12 needs input_txt12, c12, s12 and ca12.
    for (int frame = 1; frame <= kQuizFrames; ++frame) {
        if (!isQuizItem(frame)) {
            needs.actionOnFrame(quiz, frame, kQuizDividerAction);
            continue;
        }
        needs.actionOnFrame(quiz, frame, kQuizItemAction);
        needs.instance(childPath(quiz, inputName(frame)), rt::SymbolKind::Text);
        needs.instance(childPath(quiz, revealName(frame)), rt::SymbolKind::Text);
        needs.instance(childPath(quiz, checkName(frame)));
        needs.instance(childPath(quiz, showAnswerName(frame)));
    }
    needs.clipCheck(quiz, checkQuizClip);

    const std::string verdict(kVerdictPath);
    // It spans the whole quiz because items and dividers alike reset the verdict through this
    // path. The three labels are the ones setVerdict is given.
    needs.instance(verdict);
    needs.instanceSpan(verdict, 1, kQuizFrames);
    needs.createdStopped(verdict);
    for (std::string_view label : {kVerdictCorrect, kVerdictWrong, kVerdictNone})
        needs.label(verdict, std::string(label));
    // quizItem wires the next button on frame 1 and the previous button on frame 2, and on no
    // other frames, so each must stand from its wiring frame through the last.
    needs.instance(childPath(quiz, kNextItemButton), rt::SymbolKind::Button);
    needs.instanceSpan(childPath(quiz, kNextItemButton), 1, kQuizFrames);
    needs.instance(childPath(quiz, kPreviousItemButton), rt::SymbolKind::Button);
    needs.instanceSpan(childPath(quiz, kPreviousItemButton), 2, kQuizFrames);
}

// --- the voice recorder ---------------------------------------------------------------

constexpr std::string_view kRecorderControls[] = {kRecorderExit, kRecordButton, kRecordLabel, kRecordMessage,
                                                  kPlayButton,   kPlayLabel,    kPlayMessage};

void checkRecorderPanel(const rt::ClipDef& panel, const rt::Library&, rt::ErrorList& errors) {
    // All seven must stand on frame 18, where the open action runs. The optional pieces, such as
    // the meter and the note, are not in the list, so a package without them passes.
    for (std::string_view name : kRecorderControls) needOnFrame(panel, kRecorderPanel, name, kRecorderOpenFrame, errors);
}

void installRecorder(rt::ActionRegistry& actions, rt::Requirements& needs) {
    actions.bind(kRecordRestAction, recorderRest);
    actions.bind(kRecordOpenAction, recorderOpen);
    actions.bind(kRecordCloseAction, recorderClose);

    const std::string panel(kRecorderPanel);
    needs.instance(panel);
    needs.minFrames(panel, kRecorderClosingFrame);
    needs.actionOnFrame(panel, kRecorderRestFrame, kRecordRestAction);
    needs.actionOnFrame(panel, kRecorderOpenFrame, kRecordOpenAction);
    needs.actionOnFrame(panel, kRecorderClosingFrame, kRecordCloseAction);
    needs.clipCheck(panel, checkRecorderPanel);
    for (std::string_view name : {kRecorderExit, kRecordButton}) needs.instance(childPath(panel, name));
    needs.instance(childPath(panel, kPlayButton), rt::SymbolKind::Button);
    // The labels and messages show frame 1 while idle and frame 2 on.
    for (std::string_view name : {kRecordLabel, kRecordMessage, kPlayLabel, kPlayMessage}) {
        needs.instance(childPath(panel, name));
        needs.minFrames(childPath(panel, name), 2);
        needs.createdStopped(childPath(panel, name));
    }
}

}  // namespace

// The three parts share no action name and no panel, so none depends on what another has declared.
void install(rt::ActionRegistry& actions, rt::Requirements& needs) {
    installVocabulary(actions, needs);
    installQuiz(actions, needs);
    installRecorder(actions, needs);
}

}  // namespace practice
