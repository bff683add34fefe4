#include "lessons/auto_advance.h"

#include "runtime/clip.h"
#include "runtime/stage.h"

namespace lessons {

std::optional<std::string_view> delaySetting(rt::Stage& stage) {
    const rt::Clip* timerr = stage.root().findClip(kDelaySettingPath);
    if (!timerr) return std::nullopt;
    const std::string* label = timerr->currentLabel();
    if (!label) return std::nullopt;
    // Tested in order; a frame holds at most one label, so at most one matches.
    for (const DelayStretch& stretch : kDelayStretches)
        if (*label == stretch.label) return stretch.label;
    return std::nullopt;
}

void delayReset(rt::Stage& stage) {
    if (rt::Clip* delay = stage.root().findClip(kDelayPath)) delay->gotoAndStop(1);
    // A delay that ended on this very tick has already let txtcon play on;
    // holding txtcon where it stands cancels that advance too. At any other
    // moment txtcon is stopped already, so this changes nothing then.
    if (rt::Clip* txtcon = stage.root().findClip("txtcon")) txtcon->stop();
}

void delayStart(rt::Stage& stage, std::string_view label) {
    if (rt::Clip* delay = stage.root().findClip(kDelayPath)) delay->gotoAndPlay(label);
}

void delayRest(rt::Clip& delaytime, const rt::FrameAction&) { delaytime.stop(); }

void delayEnd(rt::Clip& delaytime, const rt::FrameAction&) {
    delaytime.stop();
    if (rt::Clip* txtcon = delaytime.stage().root().findClip(kLinesPath)) txtcon->play();
}

}  // namespace lessons
