#pragma once
// Every screen a learner meets in the default package, reached as a learner
// reaches it, each at rest: the home screen (with the delay row and the
// palette open), the about panel, the vocabulary of each lesson, every frame
// of the quiz, the recorder, and the grammar section's part menu and every
// slide of the deck it shows. A screen is given as the objects it is drawn
// from: an open panel alone, since the veil sets the rest back.

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "grammar/names.h"
#include "grammar/part_button.h"
#include "grammar/part_stage.h"
#include "grammar/slide_deck.h"
#include "looks_fixture.h"
#include "practice/names.h"
#include "practice/quiz.h"
#include "practice/vocabulary_panel.h"
#include "runtime/button.h"
#include "runtime/stage.h"
#include "runtime/text_field.h"
#include "shell/about_panel.h"
#include "shell/names.h"

namespace looks_test {

// Every object drawn under `o`, `o` first, a button's look included.
inline void forEachDrawn(const rt::DisplayObject& o, const std::function<void(const rt::DisplayObject&)>& visit) {
    if (!o.visible()) return;
    visit(o);
    if (const rt::Clip* clip = o.asClip())
        for (const auto& child : clip->children()) forEachDrawn(*child, visit);
    if (const rt::Button* button = const_cast<rt::DisplayObject&>(o).asButton(); button && button->look())
        forEachDrawn(*button->look(), visit);
}

// What `o` covers on the stage, in stage units.
inline rt::Rect stageBox(const rt::Stage& stage, const rt::DisplayObject& o) {
    const rt::Rect b = o.localBounds();
    const rt::Stage::Matrix m = stage.worldMatrix(o);
    double xs[4] = {b.x, b.x + b.width, b.x, b.x + b.width}, ys[4] = {b.y, b.y, b.y + b.height, b.y + b.height};
    double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
    for (int i = 0; i < 4; ++i) {
        m.apply(xs[i], ys[i]);
        left = std::min(left, xs[i]), right = std::max(right, xs[i]);
        top = std::min(top, ys[i]), bottom = std::max(bottom, ys[i]);
    }
    return rt::Rect{left, top, right - left, bottom - top};
}

// How much `o` is scaled on the stage, up and down.
inline double stageScaleY(const rt::Stage& stage, const rt::DisplayObject& o) {
    const rt::Stage::Matrix m = stage.worldMatrix(o);
    return std::hypot(m.c, m.d);
}

// A control is what takes a tap: a button, a clip with a click handler, a
// slider or an editable field.
inline bool isControl(const rt::DisplayObject& o) {
    rt::DisplayObject& d = const_cast<rt::DisplayObject&>(o);
    if (d.asButton() || d.asSlider()) return true;
    if (const rt::TextField* field = d.asTextField()) return field->editable();
    return d.hasHandlers(rt::EventType::Click);
}

class ScreenTour : public HomeRun {
protected:
    using Look = std::function<void(const std::string& screen, const std::vector<const rt::DisplayObject*>& parts)>;

    void tour(const Look& look) {
        homeScreen(look);
        if (HasFatalFailure()) return;
        aboutPanel(look);
        vocabulary(look);
        quiz(look);
        recorder(look);
        grammarSection(look);
    }

private:
    bool restsOn(rt::Clip& c, int frame) { return c.currentFrame() == frame && !c.isPlaying(); }

    void homeScreen(const Look& look) {
        openHome();
        if (HasFatalFailure()) return;
        click(shell::kPauseButton);
        click(shell::kClock);
        click(shell::kPaletteButton);
        tick();
        const std::string_view panels[] = {shell::kAboutPanel, practice::kVocabularyPanel, practice::kQuizPanel,
                                           practice::kRecorderPanel, grammar::kGrammarPath};
        std::vector<const rt::DisplayObject*> home;
        for (const auto& child : root().children())
            if (std::find(std::begin(panels), std::end(panels), child->name()) == std::end(panels))
                home.push_back(child.get());
        look("the home screen", home);
    }

    void aboutPanel(const Look& look) {
        openHome();
        click(shell::kAboutLauncher);
        tickUntil([&] { return restsOn(clip(shell::kAboutPanel), shell::kAboutOpenFrame); }, 60);
        look("the about panel", {&object(shell::kAboutPanel)});
    }

    void vocabulary(const Look& look) {
        openHome();
        for (const practice::VocabularySection& s : practice::kVocabularyTable) {
            click("lessonmenu.lesson" + std::to_string(s.lesson));
            click(shell::kVocabularyLauncher);
            tickUntil([&] { return restsOn(clip(practice::kVocabularyPanel), s.openFrame); }, 60);
            look("the vocabulary of lesson " + std::to_string(s.lesson), {&object(practice::kVocabularyPanel)});
        }
    }

    void quiz(const Look& look) {
        openHome();
        click(shell::kQuizLauncher);
        tickUntil([&] { return restsOn(clip(practice::kQuizPanel), practice::kQuizOpenFrame); }, 60);
        const std::string next = std::string(practice::kQuizPanel) + "." + std::string(practice::kQuizClip) + "." +
                                 std::string(practice::kNextItemButton);
        for (int frame = 1; frame <= practice::kQuizFrames; ++frame) {
            look("quiz frame " + std::to_string(frame), {&object(practice::kQuizPanel)});
            click(next);
            tick();
        }
    }

    void recorder(const Look& look) {
        openHome();
        headless_.microphone.setPermission(rt::MicPermission::Granted);
        click(shell::kRecorderLauncher);
        tickUntil([&] { return restsOn(clip(practice::kRecorderPanel), practice::kRecorderOpenFrame); }, 60);
        look("the recorder", {&object(practice::kRecorderPanel)});
    }

    void grammarSection(const Look& look) {
        openHome();
        click(shell::kGrammarLauncher);
        rt::Clip& part = clip(grammar::kPartButtonPath);
        tickUntil([&] { return restsOn(part, grammar::kPartRestFrame); }, 400);
        look("the grammar section's part menu", {&object(grammar::kGrammarPath)});
        click(grammar::kPartButtonPath);
        rt::Clip& stage = clip(grammar::stagePath(grammar::kPartOneStage));
        tickUntil([&] { return restsOn(stage, grammar::kStageOpenFrame); }, 60);
        const std::string deck = grammar::deckPath(grammar::kPartOneStage);
        const int slides = clip(deck).totalFrames();
        for (int slide = 1; slide <= slides; ++slide) {
            tick(2);
            look("grammar slide " + std::to_string(slide), {&object(grammar::kGrammarPath)});
            click(deck + "." + std::string(slide == 1 ? grammar::kStartControl : grammar::kNextControl));
        }
    }
};

}  // namespace looks_test
