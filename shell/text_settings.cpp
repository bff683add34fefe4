/*
 * Attaches click handlers that recolour or hide the lesson text and open or close its palette. No
 * state is kept here: each click looks its targets up from the root and reads the current
 * visibility from them, so code elsewhere that shows or hides the same objects changes what the
 * next click does.
 */
#include "shell/text_settings.h"

#include "lessons/names.h"
#include "runtime/clip.h"
#include "runtime/stage.h"
#include "shell/handler_keys.h"
#include "shell/names.h"

namespace shell {

namespace {

// `color` reads only what `orangecolor` shows and sets the three together.
void togglePalette(rt::Stage& stage) {
    rt::DisplayObject* orange = stage.root().find(kOrangeSwatch);
    if (!orange) return;
    // Decided once before the loop, since the loop changes the orange swatch first; reading it
    // again for the others would give them the opposite state.
    const bool show = !orange->visible();
    for (std::string_view name : {kOrangeSwatch, kWhiteSwatch, kBlueSwatch}) {
        rt::DisplayObject* swatch = stage.root().find(name);
        // The swatches before a missing one keep their new state, so the three can then differ.
        if (!swatch) return;
        swatch->setVisible(show);
    }
}

void pick(rt::Stage& stage, const rt::ColorTransform& row) {
    // The row multiplies the content's own colours, not the result of the last pick. With the
    // white row's factor 10, a channel of 20 becomes 200, one of 30 gives 300 and is drawn as 255,
    // and 0 stays 0.
    if (rt::DisplayObject* text = stage.root().find(lessons::kLinesPath)) text->setColorTransform(row);
}

// Hiding only stops the drawing: the lines go on advancing and narrating.
void toggleText(rt::Stage& stage) {
    if (rt::DisplayObject* text = stage.root().find(lessons::kLinesPath)) text->setVisible(!text->visible());
}

}  // namespace

std::string_view instanceName(TextControl control) {
    switch (control) {
        case TextControl::Palette: return kPaletteButton;
        case TextControl::Orange: return kOrangeSwatch;
        case TextControl::Blue: return kBlueSwatch;
        case TextControl::White: return kWhiteSwatch;
        case TextControl::TextToggle: return kTextToggle;
    }
    return {};
}

void wireTextControl(rt::Stage& stage, TextControl control) {
    rt::DisplayObject* object = stage.root().find(instanceName(control));
    if (!object) return;
    // The handlers hold the stage, not the text or swatches, so those need not be on stage yet
    // when the control is wired.
    rt::Stage* s = &stage;
    rt::Handler handler;
    switch (control) {
        case TextControl::Palette: handler = [s](rt::DisplayObject&) { togglePalette(*s); }; break;
        case TextControl::Orange: handler = [s](rt::DisplayObject&) { pick(*s, kOrangeRow); }; break;
        case TextControl::Blue: handler = [s](rt::DisplayObject&) { pick(*s, kBlueRow); }; break;
        case TextControl::White: handler = [s](rt::DisplayObject&) { pick(*s, kWhiteRow); }; break;
        case TextControl::TextToggle: handler = [s](rt::DisplayObject&) { toggleText(*s); }; break;
    }
    object->on(rt::EventType::Click, kClickKey, std::move(handler));
}

}  // namespace shell
