/*
 * Binds the lesson actions to their functions and states what the content must provide for them to
 * work. The need functions list the instances, labels, frames and actions that the code reaches by
 * name or number, and hand over check functions for rules that span several frames, such as cue
 * spacing or speakers matching their lesson. Checks add to an error list and carry on where they
 * can, so one pass can report several faults in the content.
 */
#include "lessons/lessons.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "lessons/auto_advance.h"
#include "lessons/dialogue_lines.h"
#include "lessons/line_table.h"
#include "lessons/narration_tracks.h"

namespace lessons {

namespace {

using rt::quoted;

// The symbol placed on the root under `name`, or null.
const rt::ClipDef* rootClip(const rt::Library& library, std::string_view name) {
    // A placement with the right name but a symbol that is missing or no clip is passed over, and
    // the search goes on. The kind is tested before clip() is called, here and below.
    const rt::SymbolDef* root = library.find(library.rootSymbol);
    if (!root || root->kind != rt::SymbolKind::Clip) return nullptr;
    for (const rt::Placement& p : root->clip().children) {
        if (p.instanceName != name) continue;
        const rt::SymbolDef* s = library.find(p.symbol);
        if (s && s->kind == rt::SymbolKind::Clip) return &s->clip();
    }
    return nullptr;
}

// Every line names its speaker, a label on persons of the line's own lesson.
void checkSpeakers(const rt::ClipDef& txtcon, const rt::Library& library, rt::ErrorList& errors) {
    // May be null; the label test is then skipped and the speaker is still held against the lesson
    // of the line.
    const rt::ClipDef* persons = rootClip(library, kSpeakersPath);
    // Bounded by both counts: a shorter txtcon has no further frames to look at, and frames past
    // kLineCount belong to no line. The wrong length itself is covered by exactFrames in
    // needLines.
    for (int k = 1; k <= std::min(txtcon.frameCount, kLineCount); ++k) {
        auto action = txtcon.actions.find(k);
        if (action == txtcon.actions.end() || action->second.name != kLineAction) continue;  // reported as a need
        const std::string where = "content: line " + std::to_string(k) + " of " + quoted(kLinesPath);
        auto speaker = action->second.args.find(std::string(kSpeakerArg));
        if (speaker == action->second.args.end()) {
            errors.add(where + " has no " + quoted(kSpeakerArg));
            continue;
        }
        // At most one error per line: the lesson is tested only once the label is known to
        // persons, or when persons was not found.
        if (persons && !persons->labels.count(speaker->second))
            errors.add(where + ": speaker " + quoted(speaker->second) + " is no label of " + quoted(kSpeakersPath));
        else if (!speakerBelongsToLesson(speaker->second, lessonOfLine(k)))
            errors.add(where + ": speaker " + quoted(speaker->second) + " is not of lesson " +
                       std::to_string(lessonOfLine(k)));
    }
}

// The cue frames of a track as tabled, spaced within the allowed gaps, and
// its narration labels each in a segment of its own, on frames that carry no
// action.
void checkCues(const TrackCues& fixed, const rt::ClipDef& track, rt::ErrorList& errors) {
    const std::string clip = "content: clip " + quoted(fixed.name);
    // Must end up in ascending order for the gaps and the binary search below, so this relies on
    // the actions being iterated by frame.
    std::vector<int> cues;
    for (const auto& [frame, action] : track.actions)
        if (action.name == kCueAction) cues.push_back(frame);
    // The checks below index cues by the tabled count, so a different number ends the check here
    // instead of reading past the end.
    if (static_cast<int>(cues.size()) != fixed.cueCount) {
        errors.add(clip + " has " + std::to_string(cues.size()) + " cue frames, needs " +
                   std::to_string(fixed.cueCount));
        return;
    }
    auto expectCue = [&](int index, int frame) {
        if (cues[index] != frame)
            errors.add(clip + ": cue frame " + std::to_string(index + 1) + " is " + std::to_string(cues[index]) +
                       ", needs " + std::to_string(frame));
    };
    // Only the first three and the last two cues are fixed to a frame. With a count of 10 those
    // are indexes 0, 1, 2, 8 and 9; the cues between them are bound by the gap rule alone.
    for (int i = 0; i < 3; ++i) expectCue(i, fixed.firstCues[i]);
    expectCue(fixed.cueCount - 2, fixed.lastCues[0]);
    expectCue(fixed.cueCount - 1, fixed.lastCues[1]);
    for (std::size_t i = 1; i < cues.size(); ++i) {
        int gap = cues[i] - cues[i - 1];
        // Both limits are themselves allowed gaps.
        if (gap < kMinCueGap || gap > kMaxCueGap)
            errors.add(clip + ": cue frames " + std::to_string(cues[i - 1]) + " and " + std::to_string(cues[i]) +
                       " lie " + std::to_string(gap) + " frames apart, needs " + std::to_string(kMinCueGap) + " to " +
                       std::to_string(kMaxCueGap));
    }
    std::set<int> segmentsTaken;
    for (const auto& [label, frame] : track.labels) {
        // Frame 1 is refused even if its action is absent, since needTracks demands the rest
        // action there. A refused label takes no segment, so it cannot cause a second error for
        // another label.
        if (frame == 1 || track.actions.count(frame)) {
            errors.add(clip + ": label " + quoted(label) + " on frame " + std::to_string(frame) +
                       ", which carries an action");
            continue;
        }
        // The index of the first cue after the label, which is the cue that ends its segment. With
        // cues on 10, 20 and 30, a label on 15 gives 1, and one on 31 gives 3, the number of cues,
        // so no cue would follow it. A label on a cue frame itself was refused above.
        int segment = static_cast<int>(std::lower_bound(cues.begin(), cues.end(), frame) - cues.begin());
        if (segment == static_cast<int>(cues.size())) {
            errors.add(clip + ": label " + quoted(label) + " on frame " + std::to_string(frame) +
                       ", after the last cue frame");
        } else if (!segmentsTaken.insert(segment).second) {
            errors.add(clip + ": label " + quoted(label) + " on frame " + std::to_string(frame) +
                       " shares the segment ending at cue frame " + std::to_string(cues[segment]));
        }
    }
}

// timerr offers "no auto-advance" on a frame of its own, and holds one and
// the same delaytime on all its frames.
void checkTimerr(const rt::ClipDef& timerr, const rt::Library&, rt::ErrorList& errors) {
    // Frames are collected, not labels, so two labels on one frame count once: four labels on
    // three frames of a four-frame clip still leave one free.
    std::set<int> labelled;
    for (const auto& [label, frame] : timerr.labels) labelled.insert(frame);
    if (static_cast<int>(labelled.size()) >= timerr.frameCount)
        errors.add("content: clip " + quoted(kDelaySettingPath) + " has no frame without a label");
    int placements = 0;
    bool spansAll = false;
    for (const rt::Placement& p : timerr.children) {
        if (p.instanceName != kDelayName) continue;
        ++placements;
        // Holds the result of the last placement seen, which is enough because more than one is an
        // error anyway. Finding none raises nothing here; the instance need for the delay path
        // covers that.
        spansAll = p.firstFrame == 1 && p.lastFrame >= timerr.frameCount;
    }
    if (placements > 1 || (placements == 1 && !spansAll))
        errors.add("content: " + quoted(kDelayPath) + " must be one instance on all " +
                   std::to_string(timerr.frameCount) + " frames of " + quoted(kDelaySettingPath));
}

// Ties txtcon's frames to the line table: exactly one frame per line, each with the line action,
// because the playhead's frame number is the line number.
void needLines(rt::Requirements& needs) {
    needs.instance(kLinesPath);
    needs.exactFrames(kLinesPath, kLineCount);
    // Starts at 2, so no label is demanded for lesson 1. Lessons count from 1 and the table from
    // 0: lesson 2 takes its first line from entry 1.
    for (int lesson = 2; lesson <= kLessonCount; ++lesson)
        needs.labelOnFrame(kLinesPath, lessonLabel(lesson), kLessonLines[lesson - 1].first);
    for (int k = 1; k <= kLineCount; ++k) needs.actionOnFrame(kLinesPath, k, kLineAction);
    needs.clipCheck(kLinesPath, checkSpeakers);

    needs.instance(kSpeakersPath);
    needs.createdStopped(kSpeakersPath);
    for (std::string_view speaker : kSpeakerLabels) needs.label(kSpeakersPath, speaker);
}

// Reads kTrackLines and kTrackCues with the same index, so the two tables must list the tracks in
// the same order.
void needTracks(rt::Requirements& needs) {
    for (int t = 0; t < kTrackCount; ++t) {
        const std::string_view name = kTrackLines[t].name;
        const TrackCues& cues = kTrackCues[t];
        needs.instance(name);
        needs.actionOnFrame(name, 1, kTrackRestAction);
        // Each line of the track needs its own label, since the line action starts the narration
        // by jumping to it.
        for (int k = kTrackLines[t].lines.first; k <= kTrackLines[t].lines.last; ++k)
            needs.label(name, narrationLabel(k));
        // The lesson menu replays line 1 from frame 3: its label stands no later.
        if (t == 0) needs.labelWithin(name, narrationLabel(1), 2, kLineOneReplayFrame);
        for (int frame : cues.firstCues) needs.actionOnFrame(name, frame, kCueAction);
        for (int frame : cues.lastCues) needs.actionOnFrame(name, frame, kCueAction);
        needs.minFrames(name, cues.lastCues.back());
        // Copies the cue row into the check, so the check does not depend on a local reference of
        // this loop.
        needs.clipCheck(name, [cues](const rt::ClipDef& track, const rt::Library&, rt::ErrorList& errors) {
            checkCues(cues, track, errors);
        });
    }
}

// The setting's label on timerr is also the label delaytime is started at, so each stretch label
// is demanded on both clips.
void needDelay(rt::Requirements& needs) {
    needs.instance(kDelaySettingPath);
    needs.createdStopped(kDelaySettingPath);
    for (const DelayStretch& stretch : kDelayStretches) needs.label(kDelaySettingPath, stretch.label);
    needs.clipCheck(kDelaySettingPath, checkTimerr);

    const std::string_view delay = kDelayPath;
    needs.instance(delay);
    needs.minFrames(delay, kDelayMinFrames);
    needs.actionOnFrame(delay, 1, kDelayRestAction);
    for (const DelayStretch& stretch : kDelayStretches) {
        // The label must lie before its own end frame and after the previous one, or the delay
        // would run to the wrong end. For "t2" that is 26 to 96 with the end on 97; a label on 25
        // would meet the end of "t1" at once.
        needs.actionOnFrame(delay, stretch.endFrame, kDelayEndAction);
        needs.labelWithin(delay, stretch.label, stretch.firstLabelFrame, stretch.lastLabelFrame);
    }
}

}  // namespace

// Every action name bound here is also demanded on frames by the need functions below, so renaming
// or adding an action means keeping the two in step.
void install(rt::ActionRegistry& actions, rt::Requirements& needs) {
    actions.bind(kLineAction, line);
    actions.bind(kTrackRestAction, trackRest);
    actions.bind(kCueAction, cue);
    actions.bind(kDelayRestAction, delayRest);
    actions.bind(kDelayEndAction, delayEnd);

    needLines(needs);
    needTracks(needs);
    needDelay(needs);
}

}  // namespace lessons
