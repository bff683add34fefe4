// The home module: the root timeline "main" with its intro and home frame,
// the home screen's controls and launchers, the about panel, the lesson menu,
// the per-lesson title, summary and picture pages, the palette, the text and
// volume controls, and the quiet background sound.
//
// The intro (root frames 2 to 202) brings the course's title in, then the
// controls one by one in the order their wiring frames bring them alive. Every
// control stands as one placement from the frame that first touches it to the
// home frame; it is revealed by a cover of its card's colour lifting off it,
// so that a control is seen only once it answers.

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "lessons/names.h"
#include "shell/about_panel.h"
#include "shell/lesson_menu.h"
#include "shell/names.h"
#include "shell/text_settings.h"
#include "tools/background_sound.h"
#include "tools/build_modules.h"
#include "tools/draw.h"
#include "tools/layout.h"
#include "tools/package_writer.h"
#include "tools/palette.h"
#include "tools/panel_look.h"
#include "tools/track_sound.h"

namespace build {

namespace {

namespace L = build::layout;
using namespace build::draw;
using namespace build::palette;
using L::Region;

// --- colours -------------------------------------------------------------------

// The colours are the course's palette (tools/palette.h).

// --- small builders ------------------------------------------------------------

rt::Placement scaled(rt::Placement p, double scale) {
    p.transform.scaleX = p.transform.scaleY = scale;
    return p;
}

std::string lessonNumber(int lesson) { return std::to_string(lesson); }

// --- icons, drawn white on a 64 x 64 grid ------------------------------------------
// `face` is the colour behind the icon, for the cut-outs some icons need.

std::vector<rt::ShapeItem> iconPlay(rt::Rgba) { return {path("M 24 16 L 50 32 L 24 48 Z", kWhite)}; }
std::vector<rt::ShapeItem> iconPause(rt::Rgba) { return {rect(19, 16, 10, 32, kWhite, 2), rect(35, 16, 10, 32, kWhite, 2)}; }
std::vector<rt::ShapeItem> iconStop(rt::Rgba) { return {rect(18, 18, 28, 28, kWhite, 3)}; }
std::vector<rt::ShapeItem> iconNext(rt::Rgba) {
    return {path("M 16 16 L 39 32 L 16 48 Z", kWhite), rect(41, 16, 8, 32, kWhite, 2)};
}
std::vector<rt::ShapeItem> iconPrevious(rt::Rgba) {
    return {rect(15, 16, 8, 32, kWhite, 2), path("M 48 16 L 25 32 L 48 48 Z", kWhite)};
}
std::vector<rt::ShapeItem> iconClock(rt::Rgba) {
    return {ring(12, 12, 40, 40, kWhite, 4), line("M 32 19 L 32 33 L 42 39", kWhite, 4)};
}
std::vector<rt::ShapeItem> iconPalette(rt::Rgba face) {
    return {ellipse(10, 12, 44, 40, kWhite), ellipse(36, 34, 10, 10, face), ellipse(17, 22, 9, 9, rgb(0xf28c28)),
            ellipse(29, 17, 9, 9, rgb(0x2f7de1)), ellipse(41, 22, 9, 9, rgb(0xe5484d))};
}
std::vector<rt::ShapeItem> iconText(rt::Rgba) { return {rect(15, 14, 34, 8, kWhite, 1), rect(28, 14, 8, 36, kWhite, 1)}; }
std::vector<rt::ShapeItem> iconSpeaker(rt::Rgba) {
    return {path("M 8 24 L 18 24 L 30 13 L 30 51 L 18 40 L 8 40 Z", kWhite), line("M 37 24 Q 43 32 37 40", kWhite, 4),
            line("M 43 17 Q 54 32 43 47", kWhite, 4)};
}
std::vector<rt::ShapeItem> iconAbout(rt::Rgba) {
    return {ring(8, 8, 48, 48, kWhite, 4), ellipse(28, 16, 8, 8, kWhite), rect(28, 28, 8, 20, kWhite, 2)};
}
std::vector<rt::ShapeItem> iconExit(rt::Rgba) {
    return {line("M 31 14 L 15 14 L 15 50 L 31 50", kWhite, 4), line("M 25 32 L 50 32", kWhite, 4),
            line("M 42 23 L 51 32 L 42 41", kWhite, 4)};
}
std::vector<rt::ShapeItem> iconSocial(rt::Rgba) {
    return {ellipse(13, 12, 15, 15, kWhite), ellipse(36, 12, 15, 15, kWhite), path("M 7 50 Q 20 22 34 50 Z", kWhite),
            path("M 30 50 Q 44 22 57 50 Z", kWhite)};
}
std::vector<rt::ShapeItem> iconWebsite(rt::Rgba) {
    return {ring(11, 11, 42, 42, kWhite, 3), ring(23, 11, 18, 42, kWhite, 3), line("M 11 32 L 53 32", kWhite, 3),
            line("M 15 21 L 49 21", kWhite, 2), line("M 15 43 L 49 43", kWhite, 2)};
}
std::vector<rt::ShapeItem> iconChevronLeft(rt::Rgba) { return {line("M 38 16 L 22 32 L 38 48", kWhite, 6)}; }
std::vector<rt::ShapeItem> iconChevronRight(rt::Rgba) { return {line("M 26 16 L 42 32 L 26 48", kWhite, 6)}; }
std::vector<rt::ShapeItem> iconGrammar(rt::Rgba) {
    return {path("M 6 16 Q 19 10 31 17 L 31 52 Q 19 45 6 50 Z", kWhite),
            path("M 58 16 Q 45 10 33 17 L 33 52 Q 45 45 58 50 Z", kWhite)};
}
std::vector<rt::ShapeItem> iconQuiz(rt::Rgba) {
    rt::ShapeItem box = framedRect(11, 11, 42, 42, kWhite, kWhite, 7, 4);
    box.fill.reset();
    return {box, line("M 20 32 L 29 41 L 45 23", kWhite, 5)};
}
std::vector<rt::ShapeItem> iconVocabulary(rt::Rgba face) {
    return {rect(8, 10, 48, 34, kWhite, 7), path("M 18 43 L 18 55 L 31 43 Z", kWhite), rect(16, 19, 32, 4, face, 2),
            rect(16, 29, 22, 4, face, 2)};
}
std::vector<rt::ShapeItem> iconRecorder(rt::Rgba) {
    return {rect(23, 6, 18, 32, kWhite, 9), line("M 15 28 Q 15 46 32 46 Q 49 46 49 28", kWhite, 4),
            rect(30, 46, 4, 8, kWhite), rect(21, 54, 22, 5, kWhite, 2)};
}
std::vector<rt::ShapeItem> iconClose(rt::Rgba) {
    return {line("M 20 20 L 44 44", kWhite, 6), line("M 44 20 L 20 44", kWhite, 6)};
}

using IconFn = std::vector<rt::ShapeItem> (*)(rt::Rgba);

// An icon symbol for one face colour (the cut-outs take the face's colour).
std::string iconSymbol(PackageWriter& out, std::string_view name, IconFn icon, rt::Rgba face) {
    const std::string symbol = "home_icon_" + std::string(name) + "_" + colorText(face).substr(1);
    if (!out.has(symbol)) out.shape(symbol, icon(face));
    return symbol;
}

// --- controls --------------------------------------------------------------------

// A look: a rounded face of `size` with the icon scaled into it.
std::string look(PackageWriter& out, std::string_view name, IconFn icon, rt::Rgba face, double size) {
    const std::string symbol = "home_look_" + std::string(name) + "_" + colorText(face).substr(1);
    if (out.has(symbol)) return symbol;
    const std::string faceSymbol = "home_face_" + colorText(face).substr(1) + "_" + std::to_string(int(size));
    if (!out.has(faceSymbol)) out.shape(faceSymbol, {rect(0, 0, size, size, face, size / 5)});
    ClipRef clip = out.clip(symbol, 1);
    clip.place(at(faceSymbol, 1, 1));
    clip.place(scaled(at(iconSymbol(out, name, icon, face), 1, 1), size / 64));
    return symbol;
}

// A button with its own up, over and down looks.
std::string iconButton(PackageWriter& out, std::string_view name, IconFn icon, const Face& face, double size = 64) {
    const std::string symbol = "home_button_" + std::string(name);
    rt::ButtonDef looks;
    looks.up = look(out, name, icon, face.up, size);
    looks.over = look(out, name, icon, face.over, size);
    looks.down = look(out, name, icon, face.down, size);
    out.button(symbol, looks);
    return symbol;
}

// A clip taking clicks: one frame showing the face and the icon.
std::string iconClip(PackageWriter& out, std::string_view name, IconFn icon, rt::Rgba face, double size = 64) {
    const std::string symbol = "home_clip_" + std::string(name);
    ClipRef clip = out.clip(symbol, 1);
    clip.place(at(look(out, name, icon, face, size), 1, 1));
    return symbol;
}

// A highlight that swells and fades over frames 2..frames of a clip: the
// hover animation of the clips that play on hover. Frame 1 is the plain
// look, so a clip created stopped rests plain until it is first hovered.
void addHoverPulse(ClipRef& clip, const std::string& glowSymbol, int frames, double peak) {
    const int middle = 1 + frames / 2;
    clip.place(moving(at(glowSymbol, 2, middle), 0, 0, 0, peak));
    rt::Placement fade = at(glowSymbol, middle + 1, frames);
    fade.transform.alpha = peak;
    rt::Transform2D end = fade.transform;
    end.alpha = 0;
    fade.tweenTo = end;
    clip.place(fade);
}

// The hover animations of the grammar tile and the lesson buttons: how many
// frames they play each time the pointer comes onto them or leaves.
constexpr int kTileHoverFrames = 24, kLessonHoverFrames = 30;

// --- the cover that lifts off a control as it comes alive -----------------------

enum class Under { Card, Bar, Backdrop };

std::string coverSymbol(PackageWriter& out, Under under) {
    const char* name = under == Under::Card ? "home_cover_card" : under == Under::Bar ? "home_cover_bar" : "home_cover_backdrop";
    if (!out.has(name)) {
        const rt::Rgba color = under == Under::Card ? kCard : under == Under::Bar ? kBar : kBackdrop;
        out.shape(name, {rect(0, 0, 1, 1, color)});
    }
    return name;
}

constexpr int kCoverLayer = 35;
constexpr int kSplashLayer = 36;
constexpr int kCoverFade = 10;  // frames a cover takes to fade away

// Hides `region` until `frame`: solid to frame - kCoverFade - 1, then fading.
void coverUntil(PackageWriter& out, const Region& region, Under under, int frame) {
    const std::string symbol = coverSymbol(out, under);
    const double grow = 4;  // a little over the edges, so no rim of the control shows
    rt::Placement solid = at(symbol, 1, frame - kCoverFade - 1, region.x - grow, region.y - grow);
    solid.transform.scaleX = region.width + 2 * grow;
    solid.transform.scaleY = region.height + 2 * grow;
    out.placeOnRoot(kCoverLayer, solid);
    rt::Placement fading = solid;
    fading.firstFrame = frame - kCoverFade;
    fading.lastFrame = frame - 1;
    rt::Transform2D end = fading.transform;
    end.alpha = 0;
    fading.tweenTo = end;
    out.placeOnRoot(kCoverLayer, fading);
}

// --- screen positions --------------------------------------------------------------

// Bottom bar: the web buttons, the listening controls (tools/build_listening.cpp),
// the narration controls, the volume control, the clock, palette and text
// toggle. The narration's play, pause and steppers are the large ones.
constexpr double kButton = 64, kBigButton = 88;
constexpr double kBarButtonY = L::kBottomBar.y + (L::kBottomBar.height - kButton) / 2;
constexpr double kBigButtonY = L::kBottomBar.y + (L::kBottomBar.height - kBigButton) / 2;
constexpr double kSocialX = 28, kWebsiteX = 100;
constexpr double kPrevbX = 364, kPlaybX = 460, kPusebX = 556, kStopbX = 652, kNextbX = 724;
constexpr Region kVolumeRegion{824, L::kBottomBar.y + (L::kBottomBar.height - 56) / 2, 206, 56};
constexpr double kClockX = 1040, kColorX = 1112, kS1aX = 1184;

// Left card: the four launcher tiles, the guide's pages and their steppers.
constexpr double kTileWidth = 130, kTileHeight = 76;
constexpr Region kGrammarTile{28, 84, kTileWidth, kTileHeight};
constexpr Region kQuizTile{162, 84, kTileWidth, kTileHeight};
constexpr Region kVocabularyTile{28, 168, kTileWidth, kTileHeight};
constexpr Region kRecorderTile{162, 168, kTileWidth, kTileHeight};
constexpr Region kLessonMovieRegion{28, 256, 264, 264};
constexpr Region kPervlRegion{28, 526, 56, 56};
constexpr Region kNextlRegion{236, 526, 56, 56};

// Right card: the lesson menu, one row a lesson.
constexpr double kLessonButtonWidth = L::kLessonMenuRegion.width, kLessonButtonHeight = 48, kLessonButtonGap = 2;

// When each control is revealed: those wired on frame 1 first, then the
// later ones in the order of their wiring frames.
constexpr int kRevealNarration = 30;  // prevb; each next one 3 frames later
constexpr int kRevealAbout = 46, kRevealSocial = 49;
constexpr int kRevealClock = 52, kRevealColor = 55;
constexpr int kRevealGrammar = 58, kRevealPages = 62, kRevealExit = 64, kRevealVolume = 66;
constexpr int kRevealQuiz = 70, kRevealTextToggle = 74, kRevealVocabulary = 78, kRevealRecorder = 86;
constexpr int kRevealLessonMenu = 100;
constexpr int kRevealHeaderTitle = 120;
// The lesson text shows early, as line 1 is heard; the rest of the lesson
// area comes in as the intro's title leaves.
constexpr int kRevealTxtcon = 24;
constexpr int kRevealLessonArea = 170;

// --- the backdrop ------------------------------------------------------------------

void buildBackdrop(PackageWriter& out) {
    auto card = [](const Region& r) { return framedRect(r.x, r.y, r.width, r.height, kCard, kCardEdge, 18); };
    out.shape("home_backdrop", {rect(0, 0, L::kStageWidth, L::kStageHeight, kBackdrop), card(L::kLeftCard),
                                card(L::kCenterCard), card(L::kRightCard),
                                rect(L::kBottomBar.x, L::kBottomBar.y, L::kBottomBar.width, L::kBottomBar.height, kBar, 18)});
    out.placeOnRoot(L::kBackdropLayer, at("home_backdrop", 1, L::kRootFrames));

}

// --- the intro's title and the header ---------------------------------------------

void buildTitles(const CourseSource& source, PackageWriter& out) {
    const Region& c = L::kCenterCard;
    out.text("home_splashTitle", textDef(source.title, 48, kInk, c.width, 64, true, rt::TextAlign::Center));
    out.text("home_splashLevel", textDef(source.level, 26, kSoftInk, c.width, 40, false, rt::TextAlign::Center));
    const double titleY = 230, levelY = 304;
    // The title rises and fades in, holds, then fades away as the lesson area arrives.
    out.placeOnRoot(kSplashLayer, moving(at("home_splashTitle", 2, 40, c.x, titleY), 0, -40, 0, 1));
    out.placeOnRoot(kSplashLayer, at("home_splashTitle", 41, 110, c.x, titleY));
    out.placeOnRoot(kSplashLayer, moving(at("home_splashTitle", 111, 140, c.x, titleY - 30), 0, -30, 1, 0));
    out.placeOnRoot(kSplashLayer, moving(at("home_splashLevel", 20, 60, c.x, levelY), 0, 0, 0, 1));
    out.placeOnRoot(kSplashLayer, at("home_splashLevel", 61, 110, c.x, levelY));
    out.placeOnRoot(kSplashLayer, moving(at("home_splashLevel", 111, 140, c.x, levelY), 0, 0, 1, 0));

    // The header holds the title alone: the delay row and the swatches open
    // beside it.
    out.text("home_headerTitle", textDef(source.title, 28, kInk, L::kPrevtRegion.x - 16 - 28, 44, true));
    const double hx = 28, hy = L::kHeader.y + 8;
    out.placeOnRoot(kSplashLayer, moving(at("home_headerTitle", kRevealHeaderTitle, kRevealHeaderTitle + 20, hx, hy),
                                          -20, 0, 0, 1));
    out.placeOnRoot(kSplashLayer, at("home_headerTitle", kRevealHeaderTitle + 21, L::kRootFrames, hx, hy));
}

// --- home controls -----------------------------------------------------------------

// A control on the root: `name` from `first` through the home frame.
void placeControl(PackageWriter& out, int layer, std::string_view name, std::string_view symbol, int first,
                  const Region& where, Under under, int reveal, bool stopped = false) {
    rt::Placement p = named(name, symbol, first, L::kHomeFrame, where.x, where.y);
    p.createdStopped = stopped;
    out.placeOnRoot(layer, p);
    if (reveal > 0) coverUntil(out, where, under, reveal);
}

Region barButton(double x) { return Region{x, kBarButtonY, kButton, kButton}; }
Region bigBarButton(double x) { return Region{x, kBigButtonY, kBigButton, kBigButton}; }

void buildBarControls(PackageWriter& out) {
    struct BarButton {
        std::string_view name;
        IconFn icon;
        Region where;
        int reveal;
    };
    const BarButton narration[] = {
        {shell::kPreviousLineButton, iconPrevious, bigBarButton(kPrevbX), kRevealNarration},
        {shell::kPlayButton, iconPlay, bigBarButton(kPlaybX), kRevealNarration + 3},
        {shell::kPauseButton, iconPause, bigBarButton(kPusebX), kRevealNarration + 6},
        {shell::kStopButton, iconStop, barButton(kStopbX), kRevealNarration + 9},
        {shell::kNextLineButton, iconNext, bigBarButton(kNextbX), kRevealNarration + 12},
        {shell::kSocialPageButton, iconSocial, barButton(kSocialX), kRevealSocial},
        {shell::kPaletteButton, iconPalette, barButton(kColorX), kRevealColor},
    };
    for (const BarButton& b : narration) {
        placeControl(out, L::kControlLayer, b.name, iconButton(out, b.name, b.icon, kBarFace, b.where.width), 1,
                     b.where, Under::Bar, b.reveal);
    }
    // The text toggle comes alive on frame 12, the website link on the home frame.
    placeControl(out, L::kControlLayer, shell::kTextToggle, iconButton(out, shell::kTextToggle, iconText, kBarFace), shell::kTextToggleFrame, barButton(kS1aX),
                 Under::Bar, kRevealTextToggle);
    placeControl(out, L::kControlLayer, shell::kWebsiteButton, iconButton(out, shell::kWebsiteButton, iconWebsite, kBarFace), L::kHomeFrame,
                 barButton(kWebsiteX), Under::Bar, 0);

    placeControl(out, L::kControlLayer, shell::kClock, iconClip(out, shell::kClock, iconClock, kBarFace.up), 1, barButton(kClockX),
                 Under::Bar, kRevealClock);
    // about and exitb stand in the header, clear of every panel's veil.
    placeControl(out, L::kControlLayer, shell::kAboutLauncher, iconButton(out, shell::kAboutLauncher, iconAbout, kBarFace, L::kAboutRegion.width), 1, L::kAboutRegion,
                 Under::Backdrop, kRevealAbout);
    placeControl(out, L::kControlLayer, shell::kExitButton, iconClip(out, shell::kExitButton, iconExit, kExitFace, L::kExitRegion.width), 1, L::kExitRegion,
                 Under::Backdrop, kRevealExit);
}

// The delay steppers and the swatches, in the header, start hidden by the
// set-up: no cover.
void buildHeaderControls(PackageWriter& out) {
    placeControl(out, L::kControlLayer, shell::kPreviousDelayButton, iconClip(out, shell::kPreviousDelayButton, iconChevronLeft, kCardFace.up, 56), 1,
                 L::kPrevtRegion, Under::Backdrop, 0);
    placeControl(out, L::kControlLayer, shell::kNextDelayButton, iconClip(out, shell::kNextDelayButton, iconChevronRight, kCardFace.up, 56), 1,
                 L::kNexttRegion, Under::Backdrop, 0);

    struct Swatch {
        std::string_view name;
        rt::Rgba color;
        double x;
    };
    const Swatch swatches[] = {
        // Each swatch in the very colour its row gives the lesson text.
        {shell::kOrangeSwatch, recoloured(kLineText, shell::kOrangeRow), L::kSwatchX},
        {shell::kBlueSwatch, recoloured(kLineText, shell::kBlueRow), L::kSwatchX + L::kSwatch + L::kSwatchGap},
        {shell::kWhiteSwatch, recoloured(kLineText, shell::kWhiteRow), L::kSwatchX + 2 * (L::kSwatch + L::kSwatchGap)},
    };
    for (const Swatch& s : swatches) {
        const std::string symbol = "home_swatch_" + std::string(s.name);
        out.shape(symbol + "_face", {framedRect(0, 0, L::kSwatch, L::kSwatch, s.color, kSoftInk, 10, 2)});
        ClipRef clip = out.clip(symbol, 1);
        clip.place(at(symbol + "_face", 1, 1));
        placeControl(out, L::kControlLayer, s.name, symbol, 1, Region{s.x, L::kSwatchY, L::kSwatch, L::kSwatch},
                     Under::Backdrop, 0);
    }
}

void buildPageSteppers(PackageWriter& out) {
    placeControl(out, L::kControlLayer, shell::kPreviousPageButton, iconButton(out, shell::kPreviousPageButton, iconChevronLeft, kCardFace, 56), 1,
                 kPervlRegion, Under::Card, kRevealPages);
    placeControl(out, L::kControlLayer, shell::kNextPageButton, iconButton(out, shell::kNextPageButton, iconChevronRight, kCardFace, 56), 1,
                 kNextlRegion, Under::Card, kRevealPages);
}

// The volume control: a speaker and the slider `sc` (0 silence .. 1 full),
// drawn larger than the slider's own look so that its thumb takes a press,
// on a light band that its track and thumb read on.
void buildVolumeControl(PackageWriter& out) {
    constexpr double kSliderScale = 2.5, kSpeaker = 48, kSliderX = 52;
    out.shape("home_volumeSpeaker", iconSpeaker(kBar));
    const double band = kVolumeRegion.width - kSliderX;
    out.shape("home_volumeBand", {rect(0, 0, band, kVolumeRegion.height, kCard, kVolumeRegion.height / 2)});
    rt::SliderDef slider;
    slider.minimum = 0;
    slider.maximum = 1;
    slider.value = 1;
    // The track, less the thumb's reach at either end, inside the band.
    slider.width = (band - kVolumeRegion.height) / kSliderScale;
    out.slider("home_volumeSlider", slider);
    ClipRef clip = out.clip("home_volumeControl", 1);
    clip.action(1, shell::kVolumeControlAction);
    clip.place(scaled(at("home_volumeSpeaker", 1, 1, 0, (kVolumeRegion.height - kSpeaker) / 2), kSpeaker / 64));
    clip.place(at("home_volumeBand", 1, 1, kSliderX, 0));
    rt::Placement sc = scaled(named("sc", "home_volumeSlider", 1, 1, kSliderX + kVolumeRegion.height / 2, 3), kSliderScale);
    clip.place(sc);
    placeControl(out, L::kControlLayer, shell::kVolumeControl, "home_volumeControl", 1, kVolumeRegion, Under::Bar,
                 kRevealVolume);
}

// --- launchers ---------------------------------------------------------------------

void buildLaunchers(PackageWriter& out) {
    struct Tile {
        std::string_view name;
        const char* caption;
        IconFn icon;
        rt::Rgba face;
        Region where;
        int firstFrame;
        int reveal;
        bool hover;
    };
    const Tile tiles[] = {
        {shell::kGrammarLauncher, "Grammar", iconGrammar, kGrammarTileFace, kGrammarTile, 1, kRevealGrammar, true},
        {shell::kQuizLauncher, "Quiz", iconQuiz, kQuizTileFace, kQuizTile, shell::kQuizLauncherFrame, kRevealQuiz, false},
        {shell::kVocabularyLauncher, "Vocabulary", iconVocabulary, kVocabularyTileFace, kVocabularyTile, shell::kVocabularyLauncherFrame, kRevealVocabulary, false},
        {shell::kRecorderLauncher, "Recorder", iconRecorder, kRecorderTileFace, kRecorderTile, shell::kRecorderLauncherFrame, kRevealRecorder, false},
    };
    for (const Tile& t : tiles) {
        const std::string symbol = "home_tile_" + std::string(t.name);
        out.shape(symbol + "_face", {rect(0, 0, kTileWidth, kTileHeight, t.face, 14)});
        out.text(symbol + "_caption", textDef(t.caption, 22, kWhite, kTileWidth, 30, false, rt::TextAlign::Center));
        // The grammar tile plays its hover animation on roll over and out, and
        // nothing stops it: so every frame of it looks the same, and the home
        // screen is still once the pointer has gone. The hand shows the tile
        // answers.
        const int frames = t.hover ? kTileHoverFrames : 1;
        ClipRef clip = out.clip(symbol, frames);
        clip.place(at(symbol + "_face", 1, frames));
        clip.place(scaled(at(iconSymbol(out, "tile_" + std::string(t.name), t.icon, t.face), 1, frames, 44, 2), 0.625));
        clip.place(at(symbol + "_caption", 1, frames, 0, 44));
        placeControl(out, L::kLauncherLayer, t.name, symbol, t.firstFrame, t.where, Under::Card, t.reveal, t.hover);
    }
}

// --- lesson menu -------------------------------------------------------------------

// One row a lesson: the lesson's number on a badge and its whole title.
void buildLessonMenu(const CourseSource& source, PackageWriter& out) {
    const double w = kLessonButtonWidth, h = kLessonButtonHeight;
    out.shape("home_lessonFace", {framedRect(0, 0, w, h, kLessonFace, kLessonEdge, 8, 2)});
    constexpr double kBadge = 40;
    out.shape("home_lessonBadge", {ellipse(4, (h - kBadge + 4) / 2, kBadge - 4, kBadge - 4, kCardFace.up)});

    ClipRef menu = out.clip("home_lessonMenu", 1);
    menu.action(1, shell::kLessonMenuAction);
    for (int lesson = 1; lesson <= 10; ++lesson) {
        const std::string n = lessonNumber(lesson);
        // The number's box is the badge's, the ground it is read on.
        rt::TextDef number = textDef(n, 22, kWhite, kBadge - 4, kBadge - 4, true, rt::TextAlign::Center);
        number.multiline = false;
        out.text("home_lessonNumber" + n, number);
        rt::TextDef name = textDef(source.lessonTitle(lesson), 22, kInk, w - kBadge - 8, h);
        name.multiline = false;
        out.text("home_lessonName" + n, name);
        ClipRef button = out.clip("home_lessonButton" + n, kLessonHoverFrames);
        // Its hover animation, like the grammar tile's, looks the same on every
        // frame: nothing stops it once played, and the hand is the feedback.
        button.place(at("home_lessonFace", 1, kLessonHoverFrames));
        button.place(at("home_lessonBadge", 1, kLessonHoverFrames));
        button.place(at("home_lessonNumber" + n, 1, kLessonHoverFrames, 4, (h - kBadge + 4) / 2));
        button.place(at("home_lessonName" + n, 1, kLessonHoverFrames, kBadge + 6, 0));

        rt::Placement p = named("lesson" + n, "home_lessonButton" + n, 1, 1, 0, (lesson - 1) * (h + kLessonButtonGap));
        p.createdStopped = true;
        menu.place(p);
    }
    placeControl(out, L::kLauncherLayer, shell::kLessonMenu, "home_lessonMenu", 1, L::kLessonMenuRegion, Under::Card,
                 kRevealLessonMenu);
}

// --- the per-lesson clips: title, scene and goals, summary; the guide -----------------

// The controls whose looks the guide's pages show, each as its control
// draws it (the same symbol, scaled to the page).
struct GuideIcon {
    std::string_view control;
    IconFn icon;
    rt::Rgba face;
    double size;  // the control's own
};
const GuideIcon kGuideIcons[] = {
    {shell::kPlayButton, iconPlay, kBarFace.up, kBigButton},
    {shell::kPauseButton, iconPause, kBarFace.up, kBigButton},
    {shell::kStopButton, iconStop, kBarFace.up, kButton},
    {shell::kNextLineButton, iconNext, kBarFace.up, kBigButton},
    {shell::kPreviousLineButton, iconPrevious, kBarFace.up, kBigButton},
    {shell::kClock, iconClock, kBarFace.up, kButton},
    {shell::kPaletteButton, iconPalette, kBarFace.up, kButton},
    {shell::kTextToggle, iconText, kBarFace.up, kButton},
    {shell::kVolumeControl, iconSpeaker, kBarFace.up, kButton},
    {shell::kSocialPageButton, iconSocial, kBarFace.up, kButton},
    {shell::kWebsiteButton, iconWebsite, kBarFace.up, kButton},
    {shell::kAboutLauncher, iconAbout, kBarFace.up, L::kAboutRegion.width},
    {shell::kExitButton, iconExit, kExitFace, L::kExitRegion.width},
};

const GuideIcon* guideIcon(std::string_view control) {
    for (const GuideIcon& g : kGuideIcons)
        if (g.control == control) return &g;
    return nullptr;
}

// lessontitel: frame n shows lesson n's title over the card and, beside the
// portrait, its scene and goals. The dialogue lines move it at each
// crossing, so what it says is always the lesson being heard.
void buildLessonTitles(const CourseSource& source, PackageWriter& out) {
    const Region& t = L::kLessonTitleRegion;
    const Region& about = L::kLessonAboutRegion;
    ClipRef title = out.clip(lessons::kTitlePath, 10);
    for (int lesson = 1; lesson <= 10; ++lesson) {
        const std::string n = lessonNumber(lesson);
        const Lesson* l = source.findLesson(lesson);
        title.action(lesson, shell::kTitleFrameAction);
        out.text("home_title" + n, textDef("Lesson " + n + "  \xC2\xB7  " + source.lessonTitle(lesson), 26, kInk,
                                           t.width, t.height, true, rt::TextAlign::Center));
        title.place(at("home_title" + n, lesson, lesson));
        const std::string text = !l ? std::string() : flowing(l->scene) + "\nGoals: " + flowing(l->goals);
        out.text("home_lessonAbout" + n, textDef(text, 22, kInk, about.width, about.height));
        title.place(at("home_lessonAbout" + n, lesson, lesson, about.x - t.x, about.y - t.y));
    }
    out.placeOnRoot(L::kLessonLayer, named(lessons::kTitlePath, lessons::kTitlePath, L::kLessonAreaFirstFrame, L::kHomeFrame, t.x, t.y));
}

// conver1: one card a lesson, each naming its lesson on a badge. The lesson
// menu moves it, and so do lessontitel's frames 2 to 10, but a step back
// into lesson 1 or the run on from lesson 10 leaves it where it was: the
// badge says whose card it is.
void buildLessonSummaries(const CourseSource& source, PackageWriter& out) {
    const Region& c = L::kConverRegion;
    constexpr double kBadgeWidth = 136;
    out.shape("home_summaryBadge", {rect(0, 2, kBadgeWidth, c.height - 4, kCardFace.up, 14)});
    ClipRef summary = out.clip(shell::kLessonSummaryPath, 10);
    summary.place(at("home_summaryBadge", 1, 10));
    for (int lesson = 1; lesson <= 10; ++lesson) {
        const std::string n = lessonNumber(lesson);
        const Lesson* l = source.findLesson(lesson);
        // The labels the lesson menu jumps conver1 to.
        summary.label(std::string(shell::kLessonJumps[lesson - 1].converLabel), lesson);
        rt::TextDef badge = textDef("Lesson " + n, 22, kWhite, kBadgeWidth, c.height, true, rt::TextAlign::Center);
        badge.multiline = false;
        out.text("home_summaryLesson" + n, badge);
        rt::TextDef text = textDef(l ? flowing(l->summary) : std::string(), 22, kSoftInk, c.width - kBadgeWidth - 8,
                                   c.height);
        text.multiline = false;
        out.text("home_summary" + n, text);
        summary.place(at("home_summaryLesson" + n, lesson, lesson));
        summary.place(at("home_summary" + n, lesson, lesson, kBadgeWidth + 8, 0));
    }
    rt::Placement s = named(shell::kLessonSummaryPath, shell::kLessonSummaryPath, L::kLessonAreaFirstFrame, L::kHomeFrame, c.x, c.y);
    s.createdStopped = true;
    out.placeOnRoot(L::kLessonLayer, s);
}

// lessonmovie: the guide, the course's own pages on how it is used, true
// whichever lesson plays, paged by its arrows only. A page that explains a
// control without a label shows that control's look beside its heading;
// the page's number stands between the arrows.
void buildGuide(const CourseSource& source, PackageWriter& out) {
    const Region& m = kLessonMovieRegion;
    constexpr double kIcon = 48, kPad = 10;
    out.shape("home_pageCard", {framedRect(0, 0, m.width, m.height, rgb(0xf5f8fc), kCardEdge, 12)});
    ClipRef pages = out.clip(shell::kLessonPagesPath, kGuidePages);
    pages.place(at("home_pageCard", 1, kGuidePages));
    const Region count{kPervlRegion.x + kPervlRegion.width - m.x + 8, kPervlRegion.y - m.y,
                       kNextlRegion.x - kPervlRegion.x - kPervlRegion.width - 16, kPervlRegion.height};
    for (const GuidePage& page : source.guide) {
        const std::string id = std::to_string(page.number);
        const GuideIcon* icon = page.control.empty() ? nullptr : guideIcon(page.control);
        if (!page.control.empty() && !icon)
            out.fault("home: guide page " + id + ": no look of a control named \"" + page.control + "\" to show");
        const double headingX = icon ? kPad + kIcon + 8 : kPad;
        rt::TextDef heading = textDef(page.heading, 22, kInk, m.width - headingX - kPad, kIcon, true);
        heading.multiline = false;
        out.text("home_pageHeading" + id, heading);
        out.text("home_pageBody" + id, textDef(flowing(page.body), 22, kSoftInk, m.width - 2 * kPad, m.height - kIcon - 2 * kPad - 4));
        rt::TextDef number = textDef(id + " / " + std::to_string(kGuidePages), 22, kSoftInk, count.width, count.height,
                                     false, rt::TextAlign::Center);
        number.multiline = false;
        out.text("home_pageCount" + id, number);
        if (icon) {
            const std::string symbol = look(out, icon->control, icon->icon, icon->face, icon->size);
            pages.place(scaled(at(symbol, page.number, page.number, kPad, kPad), kIcon / icon->size));
        }
        pages.place(at("home_pageHeading" + id, page.number, page.number, headingX, kPad));
        pages.place(at("home_pageBody" + id, page.number, page.number, kPad, kPad + kIcon + 4));
        pages.place(at("home_pageCount" + id, page.number, page.number, count.x, count.y));
    }
    placeControl(out, L::kControlLayer, shell::kLessonPagesPath, shell::kLessonPagesPath, 1, m, Under::Card, kRevealPages, true);
    coverUntil(out, Region{m.x + count.x, m.y + count.y, count.width, count.height}, Under::Card, kRevealPages);
}

void buildLessonClips(const CourseSource& source, PackageWriter& out) {
    buildLessonTitles(source, out);
    buildLessonSummaries(source, out);
    buildGuide(source, out);

    // The lesson area above the text fades in as the intro's title leaves;
    // the text itself is seen from early on, since it is heard from frame 1.
    Region area = L::kCenterCard;
    area.x += 8;
    area.y += 8;
    area.width -= 16;
    area.height = L::kTxtconRegion.y - 8 - area.y;
    coverUntil(out, area, Under::Card, kRevealLessonArea);
    coverUntil(out, L::kTxtconRegion, Under::Card, kRevealTxtcon);
}

// --- the about panel -------------------------------------------------------------------

// The course source gives one paragraph a line; on screen a blank line keeps
// the about text's paragraphs apart. The credits keep a line each.
std::string paragraphs(const std::string& text) {
    std::string out;
    for (char c : text) out += c == '\n' ? std::string("\n\n") : std::string(1, c);
    return out;
}

void buildAboutPanel(const CourseSource& source, PackageWriter& out) {
    const Region& r = L::kPanelRegion;
    constexpr int kOpenFrame = shell::kAboutOpenFrame, kLastFrame = 30;
    constexpr double kTextWidth = r.width - 64;
    out.shape("home_aboutCard", {framedRect(0, 0, r.width, r.height, kCard, kCardEdge, 20, 3)});
    out.text("home_aboutHeading", textDef("About this course", 30, kInk, r.width - 180, 44, true));
    constexpr double kTextTop = 80, kTextHeight = 244, kRuleY = kTextTop + kTextHeight + 6;
    out.text("home_aboutText", textDef(paragraphs(source.about), 22, kInk, kTextWidth, kTextHeight));
    // The credits under a rule and a heading of their own, to the card's foot.
    out.shape("home_aboutRule", {rect(0, 0, kTextWidth, 2, kCardEdge, 1)});
    out.text("home_aboutCreditsHeading", textDef("Credits", 22, kInk, kTextWidth, 32, true));
    out.text("home_aboutCredits", textDef(source.credits, 22, kSoftInk, kTextWidth, r.height - kRuleY - 46 - 12));

    // exitt3: the close control, with a glow on hover.
    out.shape("home_closeFace", {rect(0, 0, 56, 56, kExitFace, 12)});
    out.shape("home_closeGlow", {rect(0, 0, 56, 56, kWhite, 12)});
    ClipRef close = out.clip("home_aboutClose", 16);
    close.place(at("home_closeFace", 1, 16));
    close.place(scaled(at(iconSymbol(out, "close", iconClose, kExitFace), 1, 16), 56.0 / 64));
    addHoverPulse(close, "home_closeGlow", 16, 0.3);

    // exitt2: the course's mark beside the heading; nothing addresses it.
    out.shape("home_aboutMark", {ellipse(0, 0, 44, 44, kAccent), ellipse(12, 12, 20, 20, kCard)});
    ClipRef mark = out.clip("home_aboutMarkClip", 1);
    mark.place(at("home_aboutMark", 1, 1));

    ClipRef panel = out.clip("home_aboutPanel", kLastFrame);
    panel.action(shell::kAboutRestFrame, shell::kAboutRestAction);
    panel.action(kOpenFrame, shell::kAboutOpenAction);
    panel::placeVeil(panel, panel::veil(out, "panel_veil", L::kVeilHoles), shell::kAboutOpeningFrame, kOpenFrame,
                     kOpenFrame, kLastFrame);
    // Opening 2..16: the card rises and fades in. Closing 18..30: it sinks away.
    panel.place(moving(at("home_aboutCard", shell::kAboutOpeningFrame, kOpenFrame - 1), 0, -40, 0, 1));
    panel.place(at("home_aboutCard", kOpenFrame, kOpenFrame));
    panel.place(at("home_aboutHeading", kOpenFrame, kOpenFrame, 88, 26));
    panel.place(at("home_aboutText", kOpenFrame, kOpenFrame, 32, kTextTop));
    panel.place(at("home_aboutRule", kOpenFrame, kOpenFrame, 32, kRuleY));
    panel.place(at("home_aboutCreditsHeading", kOpenFrame, kOpenFrame, 32, kRuleY + 8));
    panel.place(at("home_aboutCredits", kOpenFrame, kOpenFrame, 32, kRuleY + 46));
    panel.place(named("exitt2", "home_aboutMarkClip", kOpenFrame, kOpenFrame, 32, 26));
    rt::Placement exit = named("exitt3", "home_aboutClose", kOpenFrame, kOpenFrame, r.width - 76, 20);
    exit.createdStopped = true;
    panel.place(exit);
    rt::Placement closing = at("home_aboutCard", kOpenFrame + 1, kLastFrame);
    rt::Transform2D end = closing.transform;
    end.y = 40;
    end.alpha = 0;
    closing.tweenTo = end;
    panel.place(closing);

    // Over the other panels, so that about, live beside every panel, never
    // opens beneath one.
    out.placeOnRoot(L::kAboutLayer, named(shell::kAboutPanel, "home_aboutPanel", 1, L::kHomeFrame, r.x, r.y));
}

// --- the background sound -------------------------------------------------------------

// The two layers of the pad (tools/background_sound.h), each a clip that
// plays its loop round and round.
void buildBackgroundSound(PackageWriter& out) {
    const int frames = static_cast<int>(std::lround(kPadLoopSeconds * out.frameRate()));
    for (auto [layer, file] : {std::pair{PadLayer::Low, "sounds/home_pad_low.ogg"},
                               std::pair{PadLayer::High, "sounds/home_pad_high.ogg"}}) {
        rt::Result<std::vector<std::uint8_t>> sound = encodeSound(padLayer(layer));
        if (!sound) {
            out.fault("home: background sound: " + sound.error().message);
            return;
        }
        out.addFile(file, sound.value());
    }
    ClipRef low = out.clip("home_soundLow", frames);
    low.sound("sounds/home_pad_low.ogg", 1, frames);
    ClipRef high = out.clip("home_soundHigh", frames);
    high.sound("sounds/home_pad_high.ogg", 1, frames);
    ClipRef background = out.clip("home_soundBackground", 1);
    background.place(named(shell::kBackgroundLayerDown, "home_soundLow", 1, 1));
    background.place(named(shell::kBackgroundLayerUp, "home_soundHigh", 1, 1));
    out.placeOnRoot(L::kBackdropLayer, named(shell::kBackgroundSoundPath, "home_soundBackground", 1, L::kHomeFrame));
}

// --- the root timeline -------------------------------------------------------------------

void buildRoot(PackageWriter& out) {
    ClipRef root = out.root();
    root.frames(L::kRootFrames);
    for (const shell::RootWiring& wiring : shell::kRootWiring) root.action(wiring.frame, wiring.action);
}

}  // namespace

void buildHome(const CourseSource& source, PackageWriter& out) {
    out.setTitle(source.title);
    out.setStage(L::kStageWidth, L::kStageHeight, kBackdrop);
    buildRoot(out);
    buildBackdrop(out);
    buildBackgroundSound(out);
    buildTitles(source, out);
    buildLessonClips(source, out);
    buildBarControls(out);
    buildHeaderControls(out);
    buildPageSteppers(out);
    buildVolumeControl(out);
    buildLaunchers(out);
    buildLessonMenu(source, out);
    buildAboutPanel(source, out);
}

}  // namespace build
