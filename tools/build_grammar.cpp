// The grammar section's structure: `grammar` on the root, holding the section
// content `grammer` (the part menu with its part button, the six part stages
// with their decks, the exit holder), the backdrop `grammarbackground` and
// the eight narration clips in `Gsoundg`.
//
// The frames that carry actions, the labels the actions jump to and the
// tables of slides and turn frames come from grammar/; this module adds the
// pictures, the texts and the animations between those frames.
//
// The section covers the whole stage while it is open:
//
//   +--------------------------------------------------------------+
//   | Grammar · <deck 1's title>                             exitg |  header
//   +------------+-------------------------------------------------+
//   | Parts      |                                                 |
//   | [ partg ]  |   the open stage's deck: one slide at a time    |
//   | [closeg]   |                                                 |
//   | hint       |   Back           n / N                   Next   |
//   +------------+-------------------------------------------------+
//
// Closed, the section draws nothing and takes no input.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <sstream>
#include <string_view>
#include <string>
#include <vector>

#include "grammar/narration_clips.h"
#include "grammar/part_button.h"
#include "grammar/part_stage.h"
#include "grammar/section.h"
#include "grammar/slide_deck.h"
#include "tools/build_modules.h"
#include "tools/course_speech.h"
#include "tools/draw.h"
#include "tools/layout.h"
#include "tools/package_writer.h"
#include "tools/palette.h"
#include "tools/speech.h"
#include "tools/text_measure.h"
#include "tools/track_sound.h"

namespace build {

namespace {

namespace L = build::layout;
namespace G = grammar;
using namespace build::draw;
using namespace build::palette;

// --- colours ---------------------------------------------------------------------

// The section's own; the others are the course's palette (tools/palette.h).
constexpr rt::Rgba kDeckArea = rgb(0xf7f9fc);
constexpr rt::Rgba kGlow = rgb(0xf29e38, 0x90);

// --- where things go (stage units; the section lies at the stage's origin) ---------

using Box = L::Region;

constexpr Box kHeader{0, 0, L::kGrammarRegion.width, 72};
constexpr Box kExitButton{1208, 8, 56, 56};
constexpr Box kMenuCard{16, 88, 264, 616};
constexpr Box kDeckCard{296, 88, 968, 616};
// The part menu, in the part button's coordinates (which are the stage's).
constexpr Box kMenuHeading{36, 104, 224, 32};
constexpr Box kFace{32, 150, 232, 108};
constexpr Box kCloseControl{32, 274, 232, 52};
constexpr Box kMenuHint{36, 346, 224, 200};
// A slide, in the deck's coordinates.
constexpr Box kSlideHeading{32, 28, 904, 52};
constexpr Box kSlideRule{32, 88, 96, 4};
constexpr Box kSlideBody{32, 110, 904, 420};
constexpr Box kSlidePage{404, 558, 160, 32};
constexpr Box kStartButton{384, 460, 200, 64};
constexpr Box kBackButton{32, 548, 160, 52};
constexpr Box kNextButton{776, 548, 160, 52};

// --- timing (frames) --------------------------------------------------------------

// grammer's frame on which the part menu, the stages and the exit holder come in.
constexpr int kContentFirstFrame = G::kSectionOpeningFrame;
// Until the exit holder shows the backdrop, grammer shows the same picture.
constexpr int kSheetLastFrame = kContentFirstFrame + G::kExitLiveFrame - 1;
constexpr int kStageFrames = 24;
constexpr int kFaceHoverFrames = 3600;  // a minute before the glow comes round again
constexpr int kHoverOverFrame = 2, kHoverOutFrame = 310, kHoverFade = 8;
constexpr int kExitPulseFrames = 24, kExitFrames = 600;
constexpr int kBackdropFade = 24;
// After the exit sends grammarbackground playing, it fades the backdrop out
// and comes round to its rest frame 1, whose stop holds it there, showing
// nothing, until the next opening sends it back to frame 2. (Without the
// stop it would play round and round and show frame 2 over the home screen
// once a turn; no tail within the loader's frame limit makes that turn longer
// than any run, and a long one costs its frames' memory at rest.)
constexpr int kBackgroundFrames = G::kBackdropFrame + kBackdropFade + 1;
// Segment labels stand this many frames after the turn frame before them.
constexpr int kLabelAfterTurn = 3;

// A text symbol placed at its box's corner.
void placeText(PackageWriter& out, ClipRef& clip, const std::string& symbol, const rt::TextDef& text, Box box,
               int first, int last) {
    if (!out.has(symbol)) out.text(symbol, text);
    clip.place(at(symbol, first, last, box.x, box.y));
}

std::string deckTitle(const CourseSource& source) {
    const Slide* first = source.findSlide("gramar1", 1);
    return first ? first->heading : "Grammar";
}

// --- the backdrop ------------------------------------------------------------------

// The section's picture: the sheet, the header with the title, the menu card
// and the card the decks lie on. One frame, no actions.
std::string backdropPicture(PackageWriter& out, const CourseSource& source) {
    const std::string name = "grammar_backdrop";
    out.shape("grammar_backdropShapes", {
        rect(0, 0, L::kGrammarRegion.width, L::kGrammarRegion.height, kBackdrop),
        rect(kHeader.x, kHeader.y, kHeader.width, kHeader.height, kBar),
        framedRect(kMenuCard.x, kMenuCard.y, kMenuCard.width, kMenuCard.height, kCard, kCardEdge, 14),
        framedRect(kDeckCard.x, kDeckCard.y, kDeckCard.width, kDeckCard.height, kDeckArea, kCardEdge, 14),
    });
    ClipRef picture = out.clip(name, 1);
    picture.place(at("grammar_backdropShapes", 1, 1));
    const Box title{24, 18, 1100, 40};
    placeText(out, picture, "grammar_title",
              textDef("Grammar · " + deckTitle(source), 28, kWhite, title.width, title.height, true), title, 1, 1);
    return name;
}

// --- the exit ------------------------------------------------------------------------

// exitg: a round button with a cross. Its frames are its hover animation, a
// ring pulsing out once, then a long rest; nothing stops it once it plays.
void buildExit(PackageWriter& out) {
    const double size = kExitButton.width, half = size / 2;
    out.shape("grammar_exitFace", {
        ellipse(0, 0, size, size, kExitFace),
        line("M 19 19 L 37 37 M 37 19 L 19 37", kWhite, 5),
    });
    out.shape("grammar_exitRing", {ring(-half, -half, size, size, kExitFace, 3)});
    ClipRef exit = out.clip("grammar_exitg", kExitFrames);
    exit.place(at("grammar_exitFace", 1, kExitFrames));
    // Frame 1, where it rests, shows no ring.
    rt::Placement ring = moving(at("grammar_exitRing", 2, kExitPulseFrames, half, half), 0, 0, 0.9, 0);
    ring.tweenTo->scaleX = ring.tweenTo->scaleY = 1.5;
    exit.place(ring);

    // The exit holder brings the exit in under a lifting cover of the header's
    // colour; the exit answers from frame 43 on.
    out.shape("grammar_exitCover", {rect(-4, -4, size + 8, size + 8, kBar)});
    ClipRef holder = out.clip("grammar_exitholder", G::kExitRestFrame);
    for (const G::FrameActionName& row : G::kExitHolderActions) holder.action(row.frame, row.action);
    rt::Placement button = named(rt::leafName(G::kExitPath), "grammar_exitg", 1, G::kExitRestFrame, kExitButton.x, kExitButton.y);
    button.createdStopped = true;  // still until the pointer first comes onto it
    holder.place(button);
    holder.place(moving(at("grammar_exitCover", 1, G::kExitLiveFrame - 1, kExitButton.x, kExitButton.y), 0, 0, 1, 0));
}

// --- the part menu -----------------------------------------------------------------------

std::string faceLook(PackageWriter& out, const std::string& look, rt::Rgba fill, const std::string& title) {
    const std::string name = "grammar_face" + look;
    out.shape(name + "Card", {rect(0, 0, kFace.width, kFace.height, fill, 12)});
    ClipRef clip = out.clip(name, 1);
    clip.place(at(name + "Card", 1, 1));
    const Box part{16, 8, kFace.width - 32, 30};
    const Box heading{16, 38, kFace.width - 32, 64};  // two lines of title
    placeText(out, clip, "grammar_facePart", textDef("Part 1", 22, rgb(0xdbe6f7), part.width, part.height), part, 1, 1);
    placeText(out, clip, "grammar_faceTitle", textDef(title, 22, kWhite, heading.width, heading.height, true), heading,
              1, 1);
    return name;
}

// partg with its face but6 (bu6, button_6) and its close control closeg.
void buildPartButton(PackageWriter& out, const CourseSource& source) {
    // bu6: a glow behind the face, without actions. "b41" brings it up and
    // holds it; "b42" takes it down, and a long rest follows.
    out.shape("grammar_faceGlow", {rect(-6, -6, kFace.width + 12, kFace.height + 12, kGlow, 16)});
    ClipRef glow = out.clip("grammar_bu6", kFaceHoverFrames);
    glow.label(G::kHoverOverLabel, kHoverOverFrame);
    glow.label(G::kHoverOutLabel, kHoverOutFrame);
    glow.place(moving(at("grammar_faceGlow", kHoverOverFrame, kHoverOverFrame + kHoverFade - 1), 0, 0, 0, 1));
    glow.place(at("grammar_faceGlow", kHoverOverFrame + kHoverFade, kHoverOutFrame - 1));
    glow.place(moving(at("grammar_faceGlow", kHoverOutFrame, kHoverOutFrame + kHoverFade - 1), 0, 0, 1, 0));

    const std::string title = deckTitle(source);
    out.shape("grammar_faceHit", {rect(0, 0, kFace.width, kFace.height, kCardFace.up)});
    out.button("grammar_button_6", {faceLook(out, "Up", kCardFace.up, title), faceLook(out, "Over", kCardFace.over, title),
                                    faceLook(out, "Down", kCardFace.down, title), "grammar_faceHit"});

    // but6 slides the face in over its first 36 frames and rests there.
    ClipRef face = out.clip("grammar_but6", G::kFaceRestFrame);
    face.action(G::kFaceRestFrame, G::kFaceRestAction);
    rt::Placement hover = named(rt::leafName(G::kFaceHoverPath), "grammar_bu6", 1, G::kFaceRestFrame);
    hover.createdStopped = true;
    face.place(hover);
    rt::Placement faceButton = moving(named(rt::leafName(G::kFaceButtonPath), "grammar_button_6", 1, G::kFaceRestFrame, -24, 0), 0, 0, 0, 1);
    faceButton.tweenTo->x = 0;
    face.place(faceButton);

    // closeg: a one-frame control with a cross and its caption.
    const Box closeCaption{52, 10, kCloseControl.width - 60, 32};
    out.shape("grammar_closeShapes", {
        framedRect(0, 0, kCloseControl.width, kCloseControl.height, kCard, kCardFace.up, 10),
        line("M 20 18 L 36 34 M 36 18 L 20 34", kCardFace.up, 4),
    });
    ClipRef close = out.clip("grammar_closeg", 1);
    close.place(at("grammar_closeShapes", 1, 1));
    placeText(out, close, "grammar_closeCaption",
              textDef("Close part", 22, kCardFace.up, closeCaption.width, closeCaption.height, true), closeCaption, 1,
              1);

    // partg: the intro (1-140), the opening (143-149) and closing (153-159)
    // runs move a marker beside the face; closeg stands while the part is
    // open and on the hold frame after it.
    ClipRef button = out.clip("grammar_partg", G::kPartReturnFrame);
    button.label(G::kPartClosedLabel, G::kPartRestFrame);
    button.label(G::kPartOpenLabel, G::kPartOpenFrame);
    button.label(G::kPartClosingLabel, G::kPartClosingFrame);
    for (const G::FrameActionName& row : G::kPartButtonActions) button.action(row.frame, row.action);

    const int last = G::kPartReturnFrame;
    out.text("grammar_menuHeading", textDef("Parts", 22, kInk, kMenuHeading.width, kMenuHeading.height, true));
    button.place(moving(at("grammar_menuHeading", 1, 40, kMenuHeading.x, kMenuHeading.y), 0, 0, 0, 1));
    button.place(at("grammar_menuHeading", 41, last, kMenuHeading.x, kMenuHeading.y));

    out.text("grammar_hintClosed",
             textDef("Tap the part to open its slides.", 22, kSoftInk, kMenuHint.width, kMenuHint.height));
    out.text("grammar_hintOpen",
             textDef("Press Start on the first slide. The narration turns the slides; Next and Back move between them.", 22,
                     kSoftInk, kMenuHint.width, kMenuHint.height));
    button.place(moving(at("grammar_hintClosed", 100, G::kPartIntroFrames, kMenuHint.x, kMenuHint.y), 0, 0, 0, 1));
    button.place(at("grammar_hintClosed", G::kPartRestFrame, G::kPartOpeningFrame, kMenuHint.x, kMenuHint.y));
    button.place(at("grammar_hintOpen", G::kPartOpeningFrame + 1, G::kPartHoldFrame, kMenuHint.x, kMenuHint.y));
    button.place(at("grammar_hintClosed", G::kPartClosingFrame, last, kMenuHint.x, kMenuHint.y));

    button.place(named(rt::leafName(G::kFacePath), "grammar_but6", 1, last, kFace.x, kFace.y));

    out.shape("grammar_openMarker", {rect(0, 0, 6, kFace.height, kAccent, 3)});
    const double markerX = kFace.x - 12;
    button.place(moving(at("grammar_openMarker", G::kPartOpeningFrame + 1, G::kPartOpenFrame - 1, markerX, kFace.y), 0,
                        0, 0, 1));
    button.place(at("grammar_openMarker", G::kPartOpenFrame, G::kPartHoldFrame, markerX, kFace.y));
    button.place(moving(at("grammar_openMarker", G::kPartClosingFrame, last - 1, markerX, kFace.y), 0, 0, 1, 0));

    button.place(
        named(rt::leafName(G::kCloseControlPath), "grammar_closeg", G::kPartOpenFrame, G::kPartHoldFrame, kCloseControl.x, kCloseControl.y));
}

// --- the decks -----------------------------------------------------------------------------

// A deck control: a one-frame clip with its face and caption.
void deckControl(PackageWriter& out, const std::string& name, Box box, rt::Rgba fill, std::optional<rt::Rgba> edge,
                 rt::Rgba ink, const std::string& caption, const std::string& arrow) {
    rt::ShapeItem face = rect(0, 0, box.width, box.height, fill, box.height / 2);
    if (edge) {
        face.stroke = edge;
        face.strokeWidth = 2;
    }
    out.shape(name + "Shapes", {face, path(arrow, ink)});
    ClipRef control = out.clip(name, 1);
    control.place(at(name + "Shapes", 1, 1));
    const Box text{0, box.height / 2 - 15, box.width, 30};
    placeText(out, control, name + "Caption",
              textDef(caption, 22, ink, text.width, text.height, true, rt::TextAlign::Center), text, 1, 1);
}

void buildDeckControls(PackageWriter& out) {
    deckControl(out, "grammar_startg", kStartButton, kWarmFace, std::nullopt, kWhite, "Start",
                "M 150 22 L 168 32 L 150 42 Z");
    deckControl(out, "grammar_nextgarmar6", kNextButton, kCardFace.up, std::nullopt, kWhite, "Next",
                "M 124 18 L 140 26 L 124 34 Z");
    deckControl(out, "grammar_Prevgarmar6", kBackButton, kCard, kCardFace.up, kCardFace.up, "Back",
                "M 36 18 L 20 26 L 36 34 Z");
}

// --- slide text ------------------------------------------------------------------------------
//
// A slide's body is laid out for reading: each paragraph flows across the
// card, wrapped by measured word widths; an example ("..." → ...) sits on a
// band; a "Try it" line stands out. Words the source marks with {braces}, the
// words that change in reported speech, are drawn bold in kChangedWord.
// Each run of words in one style is a text of its own, placed where the
// measured widths before it end.

struct Word {
    std::string text;
    bool marked = false;
    bool glued = false;  // no space before it ("{me}.")
};

// The words of a line, with the {marked} ones flagged and the braces gone.
std::vector<Word> wordsOf(std::string_view line) {
    std::vector<Word> words;
    bool marked = false, glued = false;
    std::string word;
    auto flush = [&] {
        if (!word.empty()) words.push_back({word, marked, glued});
        word.clear();
        glued = false;
    };
    for (char c : line) {
        if (c == '{' || c == '}') {
            const bool inWord = !word.empty();
            flush();
            glued = inWord;  // a mark inside a word keeps the word whole
            marked = c == '{';
        } else if (c == ' ') {
            flush();
        } else {
            word += c;
        }
    }
    flush();
    return words;
}

// The body's paragraphs: a source line that only carries on an example cut
// short ("→ She said she was waiting" / "for the bus.") joins the one before.
std::vector<std::string> paragraphsOf(const std::string& body) {
    std::vector<std::string> paragraphs;
    std::stringstream lines(body);
    for (std::string line; std::getline(lines, line);) {
        line.erase(0, line.find_first_not_of(' '));
        if (line.empty()) continue;
        if (!paragraphs.empty()) {
            const std::string& last = paragraphs.back();
            const char end = last.empty() ? '.' : last.back();
            const bool cutShort = last.find("\u2192") != std::string::npos &&
                                  std::string_view(".?!\")'").find(end) == std::string_view::npos;
            if (cutShort && line.front() != '"' && line.find("\u2192") == std::string::npos) {
                paragraphs.back() += " " + line;
                continue;
            }
        }
        paragraphs.push_back(line);
    }
    return paragraphs;
}

enum class ParagraphKind { Text, Example, TryIt };

ParagraphKind kindOf(const std::string& paragraph) {
    if (paragraph.rfind("Try it", 0) == 0 || paragraph.rfind("Your turn", 0) == 0) return ParagraphKind::TryIt;
    if (paragraph.find('"') != std::string::npos && paragraph.find("\u2192") != std::string::npos)
        return ParagraphKind::Example;
    return ParagraphKind::Text;
}

struct PlacedRun {
    std::string text;
    bool marked = false;
    double x = 0, y = 0, width = 0;
};
struct SlideLayout {
    std::vector<PlacedRun> runs;
    std::vector<Box> bands;  // behind the examples
    std::vector<Box> tryIt;  // around the "Try it" lines
    double size = 24, rowHeight = 34, height = 0;
};

// Lays the body out at `size`; `height` says how tall it came out.
SlideLayout layoutBody(const std::string& body, double size) {
    SlideLayout out;
    out.size = size;
    out.rowHeight = std::ceil(size * 1.4);
    const double inset = 14, gap = std::ceil(size * 0.45);
    double y = 0;
    for (const std::string& paragraph : paragraphsOf(body)) {
        const ParagraphKind kind = kindOf(paragraph);
        const bool boxed = kind != ParagraphKind::Text;
        const double left = boxed ? inset : 0, width = kSlideBody.width - 2 * left;
        const double top = y;
        if (boxed) y += 6;
        double x = 0;
        PlacedRun* run = nullptr;
        for (const Word& word : wordsOf(paragraph)) {
            const bool bold = word.marked || kind == ParagraphKind::TryIt;
            const double space = measuredWidth(" ", size, bold);
            const double w = measuredWidth(word.text, size, bold);
            if (word.glued && run) x -= space;
            if (x > 0 && x + w > width && !word.glued) {  // wrap
                x = 0;
                y += out.rowHeight;
                run = nullptr;
            }
            if (run && run->marked == word.marked) {
                run->text += (word.glued ? "" : " ") + word.text;
                run->width = measuredWidth(run->text, size, bold);
            } else {
                out.runs.push_back({word.text, word.marked, left + x, y, w});
                run = &out.runs.back();
            }
            x = run->x - left + run->width + space;
        }
        y += out.rowHeight;
        if (boxed) {
            y += 6;
            (kind == ParagraphKind::Example ? out.bands : out.tryIt).push_back({0, top, kSlideBody.width, y - top});
        }
        y += gap;
    }
    out.height = y - gap;
    return out;
}

// The larger of 24 px and 22 px at which the body fits its box: 22 px is
// the least a phone's screen is read at.
SlideLayout fittedBody(const std::string& body) {
    SlideLayout layout;
    for (double size : {24.0, 22.0}) {
        layout = layoutBody(body, size);
        if (layout.height <= kSlideBody.height) break;
    }
    return layout;
}

// One deck: a slide per frame with its heading, body and page number on the
// card, and the three controls, each one placement across its slides.
std::string buildDeck(PackageWriter& out, const CourseSource& source, const G::Deck& deck) {
    const std::string name(deck.name);
    const std::string symbol = "grammar_" + name;
    ClipRef clip = out.clip(symbol, deck.slides);
    if (!out.has("grammar_slideCard"))
        out.shape("grammar_slideCard", {
            framedRect(0, 0, kDeckCard.width, kDeckCard.height, kCard, kCardEdge, 14),
            rect(kSlideRule.x, kSlideRule.y, kSlideRule.width, kSlideRule.height, kAccent, 2),
        });
    clip.place(at("grammar_slideCard", 1, deck.slides));

    for (int n = 1; n <= deck.slides; ++n) {
        clip.action(n, G::kSlideAction);
        const Slide* slide = source.findSlide(name, n);
        if (!slide) {
            out.fault("grammar: the course source has no slide " + std::to_string(n) + " of deck \"" + name + "\"");
            continue;
        }
        const std::string prefix = symbol + "_" + std::to_string(n);
        placeText(out, clip, prefix + "_heading",
                  textDef(slide->heading, 32, kInk, kSlideHeading.width, kSlideHeading.height, true), kSlideHeading, n,
                  n);
        const SlideLayout body = fittedBody(slide->body);
        if (body.height > kSlideBody.height)
            out.fault("grammar: slide " + std::to_string(n) + " of deck \"" + name + "\": its text is too long for the slide");
        std::vector<rt::ShapeItem> backs;
        for (const Box& band : body.bands) backs.push_back(rect(band.x, band.y, band.width, band.height, kExampleBand, 10));
        for (const Box& box : body.tryIt) {
            rt::ShapeItem frame = rect(box.x, box.y, box.width, box.height, kCard, 10);
            frame.stroke = kCardFace.up;
            frame.strokeWidth = 2;
            backs.push_back(frame);
        }
        if (!backs.empty()) {
            out.shape(prefix + "_bands", backs);
            clip.place(at(prefix + "_bands", n, n, kSlideBody.x, kSlideBody.y));
        }
        for (std::size_t r = 0; r < body.runs.size(); ++r) {
            const PlacedRun& run = body.runs[r];
            const bool tryIt = std::any_of(body.tryIt.begin(), body.tryIt.end(),
                                           [&](const Box& b) { return run.y >= b.y && run.y < b.y + b.height; });
            rt::TextDef def = textDef(run.text, body.size, run.marked ? kChangedWord : tryIt ? kCardFace.up : kInk,
                                      std::ceil(run.width) + 8, body.rowHeight, run.marked || tryIt);
            def.multiline = false;
            placeText(out, clip, prefix + "_body" + std::to_string(r), def,
                      Box{kSlideBody.x + run.x, kSlideBody.y + run.y, def.width, def.height}, n, n);
        }
        const std::string page = std::to_string(n) + " / " + std::to_string(deck.slides);
        placeText(out, clip, prefix + "_page",
                  textDef(page, 22, kSoftInk, kSlidePage.width, kSlidePage.height, false, rt::TextAlign::Center),
                  kSlidePage, n, n);
    }

    clip.place(named(G::kStartControl, "grammar_startg", 1, 1, kStartButton.x, kStartButton.y));
    clip.place(
        named(G::kNextControl, "grammar_nextgarmar6", 2, deck.slides, kNextButton.x, kNextButton.y));
    clip.place(
        named(G::kPreviousControl, "grammar_Prevgarmar6", 3, deck.slides, kBackButton.x, kBackButton.y));
    return symbol;
}

// The six stages in stageg. A stage holds its deck on all its frames, one
// instance; a cover of the deck card's colour hides it at rest, lifts while
// the stage opens and comes back while it closes. Only stageg1 is ever
// opened: it comes first, so that a search for a deck control finds part 1's
// before the others, and stages 2 to 6, which nothing opens, are hidden, so
// that they neither cover its deck nor take a press.
void buildStages(PackageWriter& out, const CourseSource& source) {
    buildDeckControls(out);
    out.shape("grammar_coverCard", {framedRect(0, 0, kDeckCard.width, kDeckCard.height, kDeckArea, kCardEdge, 14)});
    ClipRef cover = out.clip("grammar_stageCover", 1);
    cover.place(at("grammar_coverCard", 1, 1));
    const Box hint{0, kDeckCard.height / 2 - 20, kDeckCard.width, 40};
    placeText(out, cover, "grammar_coverHint",
              textDef("Choose a part from the menu on the left.", 22, kSoftInk, hint.width, hint.height, false,
                      rt::TextAlign::Center),
              hint, 1, 1);

    ClipRef holder = out.clip("grammar_stageg", 1);
    for (const G::PartStage& part : G::kPartStages) {
        const G::Deck* deck = G::findDeck(part.deck);
        const std::string deckSymbol = buildDeck(out, source, *deck);

        const std::string name(part.name);
        ClipRef stage = out.clip("grammar_" + name, kStageFrames);
        stage.label(G::kStageOpenLabel, G::kStageOpeningFrame);
        stage.label(G::kStageCloseLabel, G::kStageClosingFrame);
        stage.action(G::kStageRestFrame, G::kStageRestAction);
        stage.action(G::kStageOpeningFrame, G::kStageOpeningAction);
        stage.action(G::kStageOpenFrame, G::kStageOpenAction);
        stage.action(part.closeFrame, G::kStageClosingAction);

        stage.place(named(std::string(part.deck), deckSymbol, 1, kStageFrames, kDeckCard.x, kDeckCard.y));
        stage.place(at("grammar_stageCover", G::kStageRestFrame, G::kStageRestFrame, kDeckCard.x, kDeckCard.y));
        stage.place(
            moving(at("grammar_stageCover", G::kStageOpeningFrame, G::kStageOpenFrame - 1, kDeckCard.x, kDeckCard.y), 0,
                   0, 1, 0));
        stage.place(moving(at("grammar_stageCover", G::kStageClosingFrame, kStageFrames, kDeckCard.x, kDeckCard.y), 0,
                           0, 0, 1));

        rt::Placement placed = named(name, "grammar_" + name, 1, 1);
        placed.visible = &part == &G::kPartOneStage;
        holder.place(placed);
    }
}

// --- the narration clips ----------------------------------------------------------------------

// Where segment `segment` of a clip begins: frame 2 for the first, a few
// frames after the turn frame that ends the one before for the others.
int segmentStart(const G::NarrationClip& clip, int segment) {
    return segment == 1 ? G::kNarrationStartFrame : clip.segmentAfter(segment) + kLabelAfterTurn;
}

// The segment labels of a clip. A slide that speaks a segment has its label
// at the segment's start. Labels that only the borrowing decks use (l3's
// "l4" to "l6") are spread over the clip's last segment, after the label
// there. A clip that no slide starts (l4p3) carries "l1".."l6" on its
// segments 2 to 7.
std::map<std::string, int> segmentLabels(const G::NarrationClip& clip) {
    std::map<std::string, int> labels;
    std::vector<std::string> borrowed;
    bool started = false;
    for (const G::SlideRow& row : G::kSlides) {
        if (row.startClip != clip.name) continue;
        started = true;
        if (row.startLabel.empty()) continue;
        const std::string label(row.startLabel);
        if (row.segment > 0) {
            labels[label] = segmentStart(clip, row.segment);
        } else if (std::find(borrowed.begin(), borrowed.end(), label) == borrowed.end()) {
            borrowed.push_back(label);
        }
    }
    if (!started)
        for (int segment = 2; segment <= std::min(7, clip.segmentCount()); ++segment)
            labels["l" + std::to_string(segment - 1)] = segmentStart(clip, segment);

    std::erase_if(borrowed, [&](const std::string& label) { return labels.count(label) != 0; });
    if (!borrowed.empty()) {
        int from = segmentStart(clip, clip.segmentCount());
        for (const auto& [label, frame] : labels) from = std::max(from, frame);
        const int span = clip.finalFrame - from;
        const int count = static_cast<int>(borrowed.size());
        for (int i = 0; i < count; ++i) labels[borrowed[i]] = from + span * (i + 1) / (count + 1);
    }
    return labels;
}

// The recording laid along a narration clip, as long as the clip: the script
// of each segment spoken from the segment's start, ending before the turn or
// final frame that closes it, and silence for the rest. A script too long
// for its segment is a fault that names the clip and the segment.
rt::Result<std::vector<std::uint8_t>> narrationSound(const G::NarrationClip& clip, const CourseSource& source,
                                                     double frameRate) {
    // Silence kept between the end of a script and the turn that closes it.
    constexpr int kTailFrames = 12;
    rt::ErrorList faults;
    std::vector<SpeechClip> clips;
    for (int segment = 1; segment <= clip.segmentCount(); ++segment) {
        const NarrationSegment* script = nullptr;
        for (const NarrationSegment& s : source.narration)
            if (s.clip == clip.name && s.segment == segment) script = &s;
        if (!script) continue;  // reported with the clip
        std::vector<const Speech*> sentences;
        std::vector<double> seconds, pauses;
        for (std::size_t part = 0; part < script->parts.size(); ++part) {
            rt::Result<const Speech*> spoken = speechBank().speak(narrationSpeech(*script, part));
            if (!spoken) {
                faults.add(spoken.error().message);
                continue;
            }
            sentences.push_back(spoken.value());
            seconds.push_back(spoken.value()->seconds());
            pauses.push_back(script->parts[part].pauseAfter);
        }
        if (sentences.size() != script->parts.size()) continue;
        const int start = segmentStart(clip, segment), end = clip.segmentEnd(segment);
        // Whole frames for each sentence, so that the layout never runs into
        // the tail before the turn.
        for (double& s : seconds) s = std::ceil(s * frameRate - 1e-6) / frameRate;
        rt::Result<std::vector<double>> starts =
            layoutNarration(seconds, pauses, std::max(0, end - kTailFrames - start) / frameRate);
        if (!starts) {
            char where[96];
            std::snprintf(where, sizeof where, "segment %d (frames %d to %d): ", segment, start, end);
            faults.add(where + starts.error().message);
            continue;
        }
        for (std::size_t i = 0; i < sentences.size(); ++i)
            clips.push_back({start + static_cast<int>(std::ceil(starts.value()[i] * frameRate - 1e-6)), sentences[i]->samples});
    }
    if (!faults.empty()) return faults.asError();
    return encodeTrackSound(clip.finalFrame, frameRate, clips);
}

void buildNarration(PackageWriter& out, const CourseSource& source) {
    ClipRef holder = out.clip("grammar_Gsoundg", 1);
    for (const G::NarrationClip& row : G::kNarrationClips) {
        const std::string name(row.name);
        for (int segment = 1; segment <= row.segmentCount(); ++segment) {
            bool scripted = std::any_of(source.narration.begin(), source.narration.end(), [&](const NarrationSegment& s) {
                return s.clip == name && s.segment == segment;
            });
            if (!scripted)
                out.fault("grammar: the course source has no narration for segment " + std::to_string(segment) +
                          " of clip \"" + name + "\"");
        }

        ClipRef clip = out.clip("grammar_" + name, row.finalFrame);
        clip.action(G::kNarrationRestFrame, G::kNarrationRestAction);
        for (int frame : row.turns()) clip.action(frame, G::kTurnAction);
        clip.action(row.finalFrame, G::kFinalAction);
        for (const auto& [label, frame] : segmentLabels(row)) clip.label(label, frame);

        rt::Result<std::vector<std::uint8_t>> sound = narrationSound(row, source, out.frameRate());
        if (!sound) {
            out.fault("grammar: " + name + ": " + sound.error().message);
        } else {
            const std::string file = "sounds/grammar_" + name + ".ogg";
            out.addFile(file, sound.value());
            clip.sound(file, 1, row.finalFrame);
        }
        holder.place(named(name, "grammar_" + name, 1, 1));
    }
}

}  // namespace

void buildGrammar(const CourseSource& source, PackageWriter& out) {
    const std::string backdrop = backdropPicture(out, source);
    buildExit(out);
    buildPartButton(out, source);
    buildStages(out, source);
    buildNarration(out, source);

    // grammer: frame 1 closed and empty; the open run brings the content in
    // on frame 2 and stops on 365.
    ClipRef section = out.clip("grammar_grammer", G::kSectionOpenFrame);
    for (const G::FrameActionName& row : G::kSectionActions) section.action(row.frame, row.action);
    section.place(at(backdrop, kContentFirstFrame, kSheetLastFrame));
    const int last = G::kSectionOpenFrame;
    section.place(named(rt::leafName(G::kStageHolderPath), "grammar_stageg", kContentFirstFrame, last));
    section.place(named(rt::leafName(G::kPartButtonPath), "grammar_partg", kContentFirstFrame, last));
    section.place(named(rt::leafName(G::kExitHolderPath), "grammar_exitholder", kContentFirstFrame, last));

    // grammarbackground: frame 1 empty, its rest; frame 2 the backdrop, then
    // a fade. It stands still until the exit holder first sends it to frame 2.
    ClipRef background = out.clip("grammar_grammarbackground", kBackgroundFrames);
    background.action(G::kBackdropRestFrame, G::kBackdropRestAction);
    background.place(at(backdrop, G::kBackdropFrame, G::kBackdropFrame));
    background.place(moving(at(backdrop, G::kBackdropFrame + 1, G::kBackdropFrame + kBackdropFade), 0, 0, 1, 0));

    ClipRef grammar = out.clip("grammar_grammar", 1);
    rt::Placement placedBackground = named(rt::leafName(G::kBackgroundPath), "grammar_grammarbackground", 1, 1);
    placedBackground.createdStopped = true;
    grammar.place(placedBackground);
    grammar.place(named(rt::leafName(G::kSectionPath), "grammar_grammer", 1, 1));
    grammar.place(named(rt::leafName(G::kNarrationHolderPath), "grammar_Gsoundg", 1, 1));

    out.placeOnRoot(L::kGrammarLayer, named(G::kGrammarPath, "grammar_grammar", L::kPanelsFirstFrame, L::kRootFrames,
                                            L::kGrammarRegion.x, L::kGrammarRegion.y));
}

}  // namespace build
