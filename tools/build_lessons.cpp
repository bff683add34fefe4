// The lesson player's structure: the dialogue lines (txtcon), the speaker
// pictures (persons), the four narration tracks with their cue frames and
// labels, and the delay setting (timerr) holding the delay (delaytime).

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "lessons/auto_advance.h"
#include "lessons/dialogue_lines.h"
#include "lessons/line_table.h"
#include "lessons/narration_tracks.h"
#include "tools/build_modules.h"
#include "tools/course_speech.h"
#include "tools/cue_layout.h"
#include "tools/draw.h"
#include "tools/layout.h"
#include "tools/package_writer.h"
#include "tools/palette.h"
#include "tools/portraits.h"
#include "tools/speech.h"
#include "tools/track_sound.h"

namespace build {

namespace {

namespace L = build::layout;
using namespace build::draw;

using palette::kLineCard;
using palette::kLineText;

int lessonOfSpeakerLabel(std::string_view label) {
    for (int lesson = 1; lesson <= lessons::kLessonCount; ++lesson)
        if (label != lessons::kNoPhoto && lessons::speakerBelongsToLesson(label, lesson)) return lesson;
    return 0;
}

std::string speakerName(const CourseSource& source, const DialogueLine& line) {
    if (const Speaker* s = source.speaker(line.lesson, line.speaker); s && !s->name.empty()) return s->name;
    return line.speaker == lessons::kNoPhoto ? std::string("Narrator") : line.speaker;
}

// txtcon: one frame per line, each showing the speaker's name and the line.
// The backing card sits beneath it on the root, outside txtcon, so that the
// text colour picks recolour the words only.
void buildLines(const CourseSource& source, PackageWriter& out) {
    const L::Region& r = L::kTxtconRegion;
    out.shape("txtconCard", {rect(0, 0, r.width, r.height, kLineCard, 14)});
    out.placeOnRoot(L::kLessonLayer, at("txtconCard", L::kTxtconFirstFrame, L::kRootFrames, r.x, r.y));

    ClipRef txtcon = out.clip(lessons::kLinesPath, lessons::kLineCount);
    for (int lesson = 2; lesson <= lessons::kLessonCount; ++lesson)
        txtcon.label(lessons::lessonLabel(lesson), lessons::kLessonLines[lesson - 1].first);

    std::vector<const DialogueLine*> lines = source.allLines();
    if (static_cast<int>(lines.size()) != lessons::kLineCount) {
        out.fault("lessons: the course has " + std::to_string(lines.size()) + " dialogue lines, needs " +
                  std::to_string(lessons::kLineCount));
        return;
    }
    // The speaker's name over the line; the line itself large enough to
    // read on a phone held at arm's length, three rows at most.
    const double pad = 16, lineTop = 34;
    for (const DialogueLine* line : lines) {
        const int k = line->number;
        const std::string n = std::to_string(k);
        txtcon.action(k, lessons::kLineAction, {{std::string(lessons::kSpeakerArg), line->speaker}});
        // The speaker's name in the line's own colour, so that every colour
        // pick recolours both alike.
        out.text("lineSpeaker" + n, textDef(speakerName(source, *line), 22, kLineText, r.width - 2 * pad, 30, true));
        out.text("lineText" + n, textDef(line->text, 32, kLineText, r.width - 2 * pad, r.height - lineTop - 2));
        txtcon.place(at("lineSpeaker" + n, k, k, pad, 6));
        txtcon.place(at("lineText" + n, k, k, pad, lineTop));
    }
    rt::Placement placed = named(lessons::kLinesPath, lessons::kLinesPath, L::kTxtconFirstFrame, L::kRootFrames, r.x, r.y);
    out.placeOnRoot(L::kLessonLayer, placed);
}

// persons: a frame per speaker label, created stopped; "nophoto" shows no
// portrait but a card of the lesson text's colours with a speaker's mark.
void buildPersons(const CourseSource& source, PackageWriter& out) {
    const L::Region& r = L::kPersonsRegion;
    ClipRef persons = out.clip(lessons::kSpeakersPath, static_cast<int>(lessons::kSpeakerLabels.size()));
    int frame = 0;
    for (std::string_view label : lessons::kSpeakerLabels) {
        ++frame;
        const std::string name(label);
        persons.label(name, frame);
        if (label == lessons::kNoPhoto) {
            // A speaker with its sound, in the middle of the card.
            out.shape("narratorCard", {rect(0, 0, r.width, r.height, kLineCard, 14),
                                       path("M 44 112 L 62 112 L 84 92 L 84 164 L 62 144 L 44 144 Z", kLineText),
                                       line("M 98 110 Q 110 128 98 146", kLineText, 5),
                                       line("M 110 96 Q 130 128 110 160", kLineText, 5)});
            persons.place(at("narratorCard", frame, frame));
            continue;
        }
        Speaker fallback;
        fallback.label = name;
        const Speaker* speaker = source.speaker(lessonOfSpeakerLabel(label), name);
        const bool woman = label.find("woman") != std::string_view::npos;
        out.shape("portrait_" + name, drawPortrait(speaker ? *speaker : fallback, woman, r.width, r.height));
        persons.place(at("portrait_" + name, frame, frame));
    }
    rt::Placement placed = named(lessons::kSpeakersPath, lessons::kSpeakersPath, L::kLessonAreaFirstFrame, L::kRootFrames, r.x, r.y);
    placed.createdStopped = true;
    out.placeOnRoot(L::kLessonLayer, placed);
}

// The speech of each line a track carries, in order, and then the note of
// its spare segment. Null where it could not be spoken (reported).
std::vector<const Speech*> speechOfTrack(const CourseSource& source, const std::vector<const DialogueLine*>& lines,
                                         int track, PackageWriter& out) {
    const lessons::TrackLines& carried = lessons::kTrackLines[static_cast<std::size_t>(track)];
    std::vector<const Speech*> speech;
    const auto add = [&](const SpeechRequest& request) {
        rt::Result<const Speech*> spoken = speechBank().speak(request);
        if (!spoken) out.fault("lessons: " + spoken.error().message);
        speech.push_back(spoken ? spoken.value() : nullptr);
    };
    for (int k = carried.lines.first; k <= carried.lines.last; ++k) add(lineSpeech(source, *lines[k - 1]));
    add(trackNoteSpeech(track));
    return speech;
}

// How long each piece speaks, in seconds.
std::vector<double> speechLengths(const std::vector<const Speech*>& speech) {
    std::vector<double> seconds;
    for (const Speech* s : speech) seconds.push_back(s ? s->seconds() : 0.0);
    return seconds;
}

// The speech laid on a track: each line from its speech start frame, the
// note from the spare segment's.
std::vector<SpeechClip> speechOnTrack(const std::vector<const Speech*>& speech, const TrackLayout& layout) {
    std::vector<SpeechClip> clips;
    for (std::size_t i = 0; i < speech.size(); ++i) {
        if (!speech[i]) continue;
        const int start = i < layout.speechStartFrames.size() ? layout.speechStartFrames[i] : layout.spare.speechStartFrame;
        clips.push_back({start, speech[i]->samples});
    }
    return clips;
}

// The narration tracks: cue frames and labels laid out from each line's
// speech, and the recording laid along the frames.
void buildTracks(const CourseSource& source, PackageWriter& out) {
    std::vector<const DialogueLine*> lines = source.allLines();
    if (static_cast<int>(lines.size()) != lessons::kLineCount) return;  // reported with txtcon
    for (int t = 0; t < lessons::kTrackCount; ++t) {
        const lessons::TrackLines& carried = lessons::kTrackLines[t];
        const std::string name(carried.name);
        const std::vector<const Speech*> speech = speechOfTrack(source, lines, t, out);
        if (std::find(speech.begin(), speech.end(), nullptr) != speech.end()) continue;
        rt::Result<TrackLayout> laid = layoutTrack(lessons::kTrackCues[t], speechLengths(speech), out.frameRate());
        if (!laid) {
            out.fault("lessons: " + laid.error().message);
            continue;
        }
        const TrackLayout& layout = laid.value();

        ClipRef track = out.clip(name, layout.frameCount);
        track.action(1, lessons::kTrackRestAction);
        for (int cue : layout.cueFrames) track.action(cue, lessons::kCueAction);
        for (int i = 0; i < carried.lines.count(); ++i)
            track.label(lessons::narrationLabel(carried.lines.first + i), layout.labelFrames[i]);

        rt::Result<std::vector<std::uint8_t>> sound =
            encodeTrackSound(layout.frameCount, out.frameRate(), speechOnTrack(speech, layout));
        if (!sound) {
            out.fault("lessons: " + name + ": " + sound.error().message);
            continue;
        }
        const std::string file = "sounds/" + name + ".ogg";
        out.addFile(file, sound.value());
        track.sound(file, 1, layout.frameCount);

        out.placeOnRoot(L::kLessonLayer, named(name, name, L::kNarrationTracksFirstFrame, L::kRootFrames));
    }
}

// timerr: one frame per setting, created stopped on frame 1. The pauses grow
// frame by frame and the last frame, with no label, waits for the learner.
// delaytime is one instance over all of timerr's frames, so stepping the
// setting never restarts or cancels a running delay.
void buildDelay(PackageWriter& out) {
    // The label frames give the pauses: 23, 60, 90 and 150 frames.
    static constexpr int kLabelFrames[4] = {2, 37, 125, 235};
    static constexpr const char* kShown[5] = {"after 0.4 s", "after 1 s", "after 1.5 s", "after 2.5 s", "off"};
    constexpr int kSettings = 5;

    ClipRef delay = out.clip(lessons::kDelayName, lessons::kDelayMinFrames);
    delay.action(1, lessons::kDelayRestAction);
    for (int i = 0; i < 4; ++i) {
        const lessons::DelayStretch& stretch = lessons::kDelayStretches[i];
        delay.label(stretch.label, kLabelFrames[i]);
        delay.action(stretch.endFrame, lessons::kDelayEndAction);
    }

    const L::Region& r = L::kTimerrRegion;
    out.shape("timerrCard", {framedRect(0, 0, r.width, r.height, {244, 247, 252, 255}, {150, 165, 190, 255}, 10)});
    out.text("timerrCaption",
             textDef("Auto-advance", 22, palette::kSoftInk, r.width - 8, 30, false, rt::TextAlign::Center));
    ClipRef timerr = out.clip(lessons::kDelaySettingPath, kSettings);
    timerr.place(at("timerrCard", 1, kSettings));
    timerr.place(at("timerrCaption", 1, kSettings, 4, 1));
    for (int f = 1; f <= kSettings; ++f) {
        if (f <= 4) timerr.label(lessons::kDelayStretches[f - 1].label, f);
        const std::string symbol = "timerrSetting" + std::to_string(f);
        out.text(symbol, textDef(kShown[f - 1], 22, palette::kInk, r.width - 8, 30, true, rt::TextAlign::Center));
        timerr.place(at(symbol, f, f, 4, 26));
    }
    timerr.place(named(lessons::kDelayName, lessons::kDelayName, 1, kSettings));

    rt::Placement placed = named(lessons::kDelaySettingPath, lessons::kDelaySettingPath, L::kTimerrFirstFrame, L::kRootFrames, r.x, r.y);
    placed.createdStopped = true;
    out.placeOnRoot(L::kLessonLayer, placed);
}

}  // namespace

void buildLessons(const CourseSource& source, PackageWriter& out) {
    buildPersons(source, out);
    buildLines(source, out);
    buildTracks(source, out);
    buildDelay(out);
}

}  // namespace build
