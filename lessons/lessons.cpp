#include "lessons/lessons.h"

#include <string>

#include "lessons/auto_advance.h"
#include "lessons/dialogue_lines.h"
#include "lessons/line_table.h"
#include "lessons/narration_tracks.h"

namespace lessons {

namespace {

void needLines(rt::Requirements& needs) {
    needs.instance("txtcon");
    needs.exactFrames("txtcon", kLineCount);
    for (int lesson = 2; lesson <= kLessonCount; ++lesson)
        needs.labelOnFrame("txtcon", lessonLabel(lesson), kLessonLines[lesson - 1].first);
    for (int k = 1; k <= kLineCount; ++k) needs.actionOnFrame("txtcon", k, std::string(kLineAction));

    needs.instance("persons");
    needs.createdStopped("persons");
    for (std::string_view speaker : kSpeakerLabels) needs.label("persons", std::string(speaker));
}

void needTracks(rt::Requirements& needs) {
    for (int t = 0; t < kTrackCount; ++t) {
        const std::string name(kTrackLines[t].name);
        const TrackCues& cues = kTrackCues[t];
        needs.instance(name);
        needs.actionOnFrame(name, 1, std::string(kTrackRestAction));
        for (int k = kTrackLines[t].lines.first; k <= kTrackLines[t].lines.last; ++k)
            needs.label(name, narrationLabel(k));
        for (int frame : cues.firstCues) needs.actionOnFrame(name, frame, std::string(kCueAction));
        for (int frame : cues.lastCues) needs.actionOnFrame(name, frame, std::string(kCueAction));
        needs.minFrames(name, cues.lastCues.back());
    }
}

void needDelay(rt::Requirements& needs) {
    needs.instance("timerr");
    needs.createdStopped("timerr");
    for (const DelayStretch& stretch : kDelayStretches) needs.label("timerr", std::string(stretch.label));

    const std::string delay(kDelayPath);
    needs.instance(delay);
    needs.minFrames(delay, kDelayMinFrames);
    needs.actionOnFrame(delay, 1, std::string(kDelayRestAction));
    for (const DelayStretch& stretch : kDelayStretches) {
        needs.actionOnFrame(delay, stretch.endFrame, std::string(kDelayEndAction));
        needs.labelWithin(delay, std::string(stretch.label), stretch.firstLabelFrame, stretch.lastLabelFrame);
    }
}

}  // namespace

void install(rt::ActionRegistry& actions, rt::Requirements& needs) {
    actions.bind(std::string(kLineAction), line);
    actions.bind(std::string(kTrackRestAction), trackRest);
    actions.bind(std::string(kCueAction), cue);
    actions.bind(std::string(kDelayRestAction), delayRest);
    actions.bind(std::string(kDelayEndAction), delayEnd);

    needLines(needs);
    needTracks(needs);
    needDelay(needs);
}

}  // namespace lessons
