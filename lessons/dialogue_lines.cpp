#include "lessons/dialogue_lines.h"

#include <string>

#include "lessons/line_table.h"
#include "runtime/clip.h"
#include "runtime/stage.h"

namespace lessons {

void line(rt::Clip& txtcon, const rt::FrameAction& action) {
    const int k = txtcon.currentFrame();
    rt::Clip& root = txtcon.stage().root();

    txtcon.stop();

    if (isTitleLine(k)) {
        if (rt::Clip* title = root.findClip(kTitlePath)) title->gotoAndStop(lessonOfLine(k));
    }

    if (int track = trackOfLine(k); track >= 0) {
        if (rt::Clip* clip = root.findClip(kTrackLines[track].name)) clip->gotoAndPlay(narrationLabel(k));
    }

    // The start-up checks make sure every line names a speaker label on
    // persons; a line without one leaves the picture as it was.
    auto speaker = action.args.find(std::string(kSpeakerArg));
    if (speaker != action.args.end()) {
        if (rt::Clip* persons = root.findClip(kSpeakersPath)) persons->gotoAndStop(speaker->second);
    }
}

}  // namespace lessons
