// The listening controls of the home screen: the replay of the line and the
// speed control (shell/listening.h), on the bottom bar between the web links
// and the narration controls. They stand on the home frame, where the shell
// wires them.

#include <string>

#include "shell/listening.h"
#include "tools/build_modules.h"
#include "tools/draw.h"
#include "tools/layout.h"
#include "tools/palette.h"

namespace build {

namespace {

namespace L = build::layout;
using namespace build::draw;
using namespace build::palette;

// The replay is one of the large controls; the speed control is as tall as
// the bar's others and wide enough for its label.
constexpr double kSize = 88, kSpeedWidth = 80, kSpeedHeight = 64;
constexpr double kY = L::kBottomBar.y + (L::kBottomBar.height - kSize) / 2;
constexpr double kSpeedY = L::kBottomBar.y + (L::kBottomBar.height - kSpeedHeight) / 2;
constexpr double kReplayX = 172, kSpeedX = 272;

// A rounded face with a circling arrow: the line once more.
std::string replayLook(PackageWriter& out, rt::Rgba face) {
    const std::string symbol = "listening_replay_" + colorText(face).substr(1);
    out.shape(symbol, {
                          rect(0, 0, kSize, kSize, face, kSize / 5),
                          ring(24, 24, 40, 40, kWhite, 6),
                          rect(52, 17, 19, 19, face),
                          path("M 50 14 L 72 24 L 54 38 Z", kWhite),
                      });
    return symbol;
}

void buildReplay(PackageWriter& out) {
    rt::ButtonDef looks;
    looks.up = replayLook(out, kBarFace.up);
    looks.over = replayLook(out, kBarFace.over);
    looks.down = replayLook(out, kBarFace.down);
    out.button("listening_replay", looks);
    out.placeOnRoot(L::kControlLayer, named(shell::kReplayControl, "listening_replay", L::kHomeFrame, L::kHomeFrame,
                                            kReplayX, kY));
}

// One frame per speed, each showing its own label; the clip stands still
// until the learner presses it.
void buildSpeed(PackageWriter& out) {
    out.shape("listening_speedFace", {rect(0, 0, kSpeedWidth, kSpeedHeight, kBarFace.up, kSpeedHeight / 5)});
    ClipRef clip = out.clip("listening_speed", static_cast<int>(shell::kSpeeds.size()));
    clip.place(at("listening_speedFace", 1, clip.frameCount()));
    for (std::size_t i = 0; i < shell::kSpeeds.size(); ++i) {
        const int frame = static_cast<int>(i) + 1;
        const std::string label(shell::kSpeeds[i].label);
        const std::string text = "listening_speed_" + std::to_string(frame);
        rt::TextDef def = textDef(label, 22, kWhite, kSpeedWidth, kSpeedHeight, true, rt::TextAlign::Center);
        def.multiline = false;
        out.text(text, def);
        clip.place(at(text, frame, frame));
        clip.label(label, frame);
    }
    rt::Placement p = named(shell::kSpeedControl, "listening_speed", L::kHomeFrame, L::kHomeFrame, kSpeedX, kSpeedY);
    p.createdStopped = true;
    out.placeOnRoot(L::kControlLayer, p);
}

}  // namespace

void buildListening(PackageWriter& out) {
    buildReplay(out);
    buildSpeed(out);
}

}  // namespace build
