// Pointer and keyboard input as the window delivers it, through the router
// to the stage: the exact-fit mapping, slider drags, text entry.

#include "runtime/host/input_router.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <functional>

#include "runtime/device/cairo_renderer.h"
#include "runtime/slider.h"
#include "tests/runtime/fixture.h"

using rt::EditKey;
using rt::host::InputRouter;
using rt::Selection;

namespace {

struct Taps : ::testing::Test {
    fixture::Scene run;
    int clicks = 0;
    void SetUp() override {
        run.lib.library.stageWidth = 1280;
        run.lib.library.stageHeight = 720;
        run.lib.clip("main", 1);
        run.lib.shape("face", 120, 48);
        run.lib.button("btn", "face");
        run.lib.place("main", "playb", "btn", 1, 1, 100, 50);
        run.start();
        run.object("playb")->on(rt::EventType::Click, "count", [this](rt::DisplayObject&) { ++clicks; });
    }
    void tap(InputRouter& router, int x, int y) {
        router.pointerMove(x, y);
        router.pointerDown(x, y);
        router.pointerUp(x, y);
        run.stage->processEvents();
    }
};

TEST_F(Taps, ExactFitOnWindowsOfEveryShapeMapsTapsOntoTheControl) {
    struct Window {
        const char* what;
        int w, h;
    };
    for (Window win : {Window{"4:3", 1024, 768}, Window{"16:9", 1920, 1080}, Window{"21:9", 2560, 1080},
                       Window{"stage size", 1280, 720}, Window{"portrait", 720, 1280}}) {
        SCOPED_TRACE(win.what);
        InputRouter router(*run.stage, run.services.events);
        router.setWindowSize(win.w, win.h);
        double sx = win.w / 1280.0, sy = win.h / 720.0;
        // The outermost window pixels whose centres lie on the control (at
        // 100,50 to 220,98 on the stage), and the pixels just outside them.
        int left = static_cast<int>(std::ceil(100 * sx - 0.5)), top = static_cast<int>(std::ceil(50 * sy - 0.5));
        int right = static_cast<int>(std::floor(220 * sx - 0.5)), bottom = static_cast<int>(std::floor(98 * sy - 0.5));
        // The drawing goes the other way through the same fit.
        double wx, wy;
        router.fit().toWindow(100, 50, wx, wy);
        EXPECT_DOUBLE_EQ(wx, 100 * sx);
        EXPECT_DOUBLE_EQ(wy, 50 * sy);

        clicks = 0;
        tap(router, left, top);
        tap(router, right, bottom);
        tap(router, right, top);
        tap(router, left, bottom);
        EXPECT_EQ(clicks, 4) << "each corner of the control hits it";
        tap(router, left - 1, top);
        tap(router, left, top - 1);
        tap(router, right + 1, bottom);
        tap(router, right, bottom + 1);
        EXPECT_EQ(clicks, 4) << "just outside misses";
    }
}

// A press, a drag and a release at the same stage points do the same
// whatever the window's scale: a slider's thumb taken on its track, dragged
// and let go, and the pointer events the stage hears.
TEST(PointerMapping, APressADragAndAReleaseLandOnTheSameStagePointsAtTwoScales) {
    struct Seen {
        double pressed = 0, dragged = 0, released = 0;
        std::vector<std::pair<double, double>> moves;
    };
    auto run = [](double scale) {
        fixture::Scene scene;
        scene.lib.library.stageWidth = 1280;
        scene.lib.library.stageHeight = 720;
        scene.lib.clip("main", 1);
        scene.lib.slider("volume", 0, 100, 50);
        scene.lib.place("main", "vol", "volume", 1, 1, 100, 50);
        scene.start();
        auto* slider = scene.object("vol")->asSlider();
        InputRouter router(*scene.stage, scene.services.events);
        router.setWindowSize(1280 * scale, 720 * scale);
        // The window pixel whose centre is the stage point at this scale.
        auto at = [&](double stage) { return stage * scale - 0.5; };
        Seen seen;
        router.pointerDown(at(150.5), at(58.5));
        scene.stage->processEvents();
        seen.pressed = slider->value();
        router.pointerMove(at(250.5), at(90.5));
        scene.stage->processEvents();
        seen.dragged = slider->value();
        router.pointerUp(at(260.5), at(90.5));
        router.pointerMove(at(120.5), at(58.5));
        scene.stage->processEvents();
        seen.released = slider->value();
        return seen;
    };
    Seen one = run(1), two = run(2);
    EXPECT_NEAR(one.pressed, two.pressed, 1e-9);
    EXPECT_NEAR(one.dragged, two.dragged, 1e-9);
    EXPECT_NEAR(one.released, two.released, 1e-9);
    EXPECT_GT(one.dragged, one.pressed) << "the drag moved the thumb";
    EXPECT_NEAR(one.released, one.dragged, 1e-9) << "and after the release the pointer moves it no more";
}

TEST(Lifecycle, ForegroundChangesAreDeliveredOnceEach) {
    fixture::Scene run;
    run.lib.clip("main", 1);
    run.start();
    std::vector<std::string> seen;
    run.stage->onActivate("t", [&] { seen.push_back("activate"); });
    run.stage->onDeactivate("t", [&] { seen.push_back("deactivate"); });
    InputRouter router(*run.stage, run.services.events);
    router.foreground(true);  // already in front at start
    router.foreground(false);
    router.foreground(false);  // window focus and the system both say so
    router.foreground(true);
    run.stage->processEvents();
    EXPECT_EQ(seen, (std::vector<std::string>{"deactivate", "activate"}));
}

TEST(Keys, TheBackKeyReachesTheStageAndOthersAreLeftAlone) {
    fixture::Scene run;
    run.lib.clip("main", 1);
    run.start();
    run.stage->onKeyDown("back", [](rt::KeyEvent& e) {
        if (e.key == rt::Key::Back) e.preventDefault();
    });
    InputRouter router(*run.stage, run.services.events);
    router.keyDown(rt::Key::Back);
    router.keyDown(rt::Key::Escape);
    run.stage->processEvents();
    EXPECT_EQ(run.stage->cancelledKeys(), 1u);
}

struct FakeClipboard final : rt::Clipboard {
    std::string held;
    std::string text() override { return held; }
    void setText(const std::string& t) override { held = t; }
};

struct TextEntry : ::testing::Test {
    fixture::Scene run;
    rt::device::CairoRenderer renderer;
    std::unique_ptr<InputRouter> router;
    FakeClipboard clipboard;
    void SetUp() override {
        run.lib.clip("main", 1);
        run.lib.text("entry", true, 300, 30);
        std::get<rt::TextDef>(run.lib.library.symbols["entry"].body).multiline = false;
        std::get<rt::TextDef>(run.lib.library.symbols["entry"].body).text = "";
        run.lib.text("label", false, 300, 30);
        run.lib.place("main", "input_txt1", "entry", 1, 1, 10, 10);
        run.lib.place("main", "c1", "label", 1, 1, 10, 60);
        run.start();
        router = std::make_unique<InputRouter>(*run.stage, run.services.events, &renderer);
    }
    rt::TextField& field() { return *run.object("input_txt1")->asTextField(); }
    void tapField() {
        router->pointerDown(20, 20);
        router->pointerUp(20, 20);
        run.stage->processEvents();
    }
    void key(EditKey k, Selection s = Selection::Collapse) { router->edit(k, s, &clipboard); }
};

TEST_F(TextEntry, TypingGoesIntoTheTappedFieldOnly) {
    router->text("lost");  // nothing focused yet
    EXPECT_FALSE(router->wantsText());
    tapField();
    ASSERT_TRUE(router->wantsText());
    router->text("she asked ");
    router->text("if I was ready");
    EXPECT_EQ(field().text(), "she asked if I was ready");
    // A display field takes no typing: tapping it ends the focus.
    router->pointerDown(20, 70);
    router->pointerUp(20, 70);
    router->text("x");
    EXPECT_FALSE(router->wantsText());
    EXPECT_EQ(field().text(), "she asked if I was ready");
    EXPECT_EQ(run.object("c1")->asTextField()->text(), "start");
}

TEST_F(TextEntry, CaretBackspaceSelectionAndPaste) {
    tapField();
    router->text("he said that");
    key(EditKey::Backspace);
    EXPECT_EQ(field().text(), "he said tha");
    key(EditKey::Home);
    key(EditKey::Delete);
    EXPECT_EQ(field().text(), "e said tha");
    router->text("sh");
    EXPECT_EQ(field().text(), "she said tha");
    // Select "she" and type over it.
    key(EditKey::Home);
    for (int i = 0; i < 3; ++i) key(EditKey::Right, Selection::Extend);
    key(EditKey::Copy);
    EXPECT_EQ(clipboard.held, "she");
    router->text("he");
    EXPECT_EQ(field().text(), "he said tha");
    key(EditKey::End);
    clipboard.held = "t\r\nit";  // a one-line field takes no line break
    key(EditKey::Paste);
    EXPECT_EQ(field().text(), "he said that it");
    key(EditKey::SelectAll);
    key(EditKey::Cut);
    EXPECT_EQ(field().text(), "");
    EXPECT_EQ(clipboard.held, "he said that it");
    key(EditKey::Backspace);  // nothing left: no harm
    EXPECT_EQ(field().text(), "");
}

TEST_F(TextEntry, EditingStepsOverWholeCharacters) {
    tapField();
    router->text("it\xE2\x80\x99s");  // it’s: the apostrophe is three bytes
    key(EditKey::Left);
    key(EditKey::Left);
    EXPECT_EQ(field().caret, 2u);
    key(EditKey::Delete);
    EXPECT_EQ(field().text(), "its");
    router->text("\xE2\x80\x99");
    key(EditKey::Backspace);
    EXPECT_EQ(field().text(), "its");
}

TEST_F(TextEntry, ATapPlacesTheCaretAndTheFieldDrawsIt) {
    tapField();
    router->text("abcdefghij");
    // A tap at the far left puts the caret before the first letter.
    router->pointerDown(11, 20);
    router->pointerUp(11, 20);
    EXPECT_EQ(field().caret, 0u);
    router->text(">");
    EXPECT_EQ(field().text(), ">abcdefghij");
    // A press dragged across the text selects.
    router->pointerDown(11, 20);
    router->pointerMove(300, 20);
    router->pointerUp(300, 20);
    EXPECT_EQ(field().selectionStart, 0u);
    EXPECT_EQ(field().caret, field().text().size());
}

// A single-line field shows the part of its text where the caret is: after
// every edit and caret move, the characters at the box's two inner edges
// hold the caret between them. Home brings the text back to its start.
TEST_F(TextEntry, ALongAnswerScrollsSidewaysToKeepTheCaretInView) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1280, 720);
    cairo_t* cr = cairo_create(surface);
    const double inset = rt::device::CairoRenderer::kTextInset, mid = 15;
    const double left = inset + 0.5, right = 300 - inset - 0.5;
    tapField();
    struct Step {
        const char* what;
        std::function<void()> act;
        bool scrolled;
    };
    const Step steps[] = {
        {"a short answer fits", [&] { router->text("that she"); }, false},
        {"typed past the end", [&] { router->text(" would be late for the meeting because of the trains again"); },
         true},
        {"a few steps back", [&] { for (int i = 0; i < 5; ++i) key(EditKey::Left); }, true},
        {"home", [&] { key(EditKey::Home); }, false},
        {"a few steps on from the start", [&] { for (int i = 0; i < 4; ++i) key(EditKey::Right); }, false},
        {"typed at the start", [&] { router->text("I said "); }, false},
        {"end", [&] { key(EditKey::End); }, true},
        {"deleted back until it fits",
         [&] {
             for (int i = 0; i < 50; ++i) key(EditKey::Backspace);
         },
         false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        renderer.draw(*run.stage, cr, 1280, 720);
        std::size_t first = renderer.caretAt(field(), left, mid), last = renderer.caretAt(field(), right, mid);
        EXPECT_LE(first, field().caret);
        EXPECT_GE(last, field().caret);
        EXPECT_EQ(field().scroll > 0, step.scrolled) << "scroll " << field().scroll;
        if (!step.scrolled) EXPECT_EQ(first, 0u) << "shown from its start";
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

TEST(SliderDrag, ThePointerDragsTheThumbAndEachMoveIsOneThumbDrag) {
    fixture::Scene run;
    run.lib.clip("main", 1);
    run.lib.slider("vol", 0, 1, 1);
    run.lib.place("main", "sc", "vol", 1, 1, 100, 100);  // track from x 100 to 300
    run.start();
    std::vector<double> seen;
    auto* slider = run.object("sc")->asSlider();
    slider->on(rt::EventType::ThumbDrag, "volume", [&](rt::DisplayObject& s) { seen.push_back(s.asSlider()->value()); });
    InputRouter router(*run.stage, run.services.events);
    router.setWindowSize(1280 * 2, 720 * 2);  // a window twice the stage
    router.pointerDown(2 * 150, 2 * 110);
    router.pointerMove(2 * 250, 2 * 110);
    router.pointerMove(2 * 50, 2 * 110);  // past the end: held at the minimum
    router.pointerUp(2 * 50, 2 * 110);
    router.pointerMove(2 * 300, 2 * 110);  // released: no longer dragging
    run.stage->processEvents();
    ASSERT_EQ(seen.size(), 3u);
    // Within the half pixel by which a pixel's centre lies off its corner.
    EXPECT_NEAR(seen[0], 0.25, 0.005);
    EXPECT_NEAR(seen[1], 0.75, 0.005);
    EXPECT_DOUBLE_EQ(seen[2], 0);
    EXPECT_DOUBLE_EQ(slider->value(), 0);
}

TEST(SliderDrag, TheThumbIsHeldFromAnywhereOnItAtEveryValue) {
    // Track from stage x 100 to 300 along y 110; the thumb overhangs its ends
    // at 0 and 1. A pixel's centre lies half a unit past its corner.
    const double r = rt::Slider::kThumbRadius;
    struct Press {
        double value;
        const char* where;
        double dx;  // from the thumb's centre, in window pixels
    };
    std::vector<Press> presses;
    for (double value : {0.0, 0.5, 1.0}) {
        presses.push_back({value, "left edge", -r});
        presses.push_back({value, "centre", 0});
        presses.push_back({value, "right edge", r - 1});
    }
    for (const Press& p : presses) {
        SCOPED_TRACE(testing::Message() << "value " << p.value << ", " << p.where);
        fixture::Scene run;
        run.lib.clip("main", 1);
        run.lib.slider("vol", 0, 1, p.value);
        run.lib.place("main", "sc", "vol", 1, 1, 100, 100);
        run.start();
        auto* slider = run.object("sc")->asSlider();
        std::vector<double> seen;
        slider->on(rt::EventType::ThumbDrag, "volume", [&](rt::DisplayObject& s) { seen.push_back(s.asSlider()->value()); });
        InputRouter router(*run.stage, run.services.events);
        double x = 100 + 200 * p.value + p.dx, y = 110;
        EXPECT_EQ(run.stage->hitTest(x + 0.5, y + 0.5), slider);
        router.pointerDown(x, y);
        EXPECT_TRUE(seen.empty()) << "taking hold of the thumb moves nothing";
        EXPECT_DOUBLE_EQ(slider->value(), p.value);
        // Forty units towards the middle: the thumb follows by as much.
        double towards = p.value < 0.5 ? 40 : -40;
        router.pointerMove(x + towards, y);
        router.pointerUp(x + towards, y);
        EXPECT_EQ(seen.size(), 1u);
        EXPECT_NEAR(seen.empty() ? -1 : seen.back(), p.value + towards / 200, 1e-9);
    }
}

TEST(SliderDrag, APressOnTheTrackBesideTheThumbBringsTheThumbThere) {
    fixture::Scene run;
    run.lib.clip("main", 1);
    run.lib.slider("vol", 0, 1, 1);
    run.lib.place("main", "sc", "vol", 1, 1, 100, 100);
    run.start();
    auto* slider = run.object("sc")->asSlider();
    InputRouter router(*run.stage, run.services.events);
    router.pointerDown(149.5, 109.5);  // pixel centre at x 150: a quarter along
    router.pointerUp(149.5, 109.5);
    EXPECT_DOUBLE_EQ(slider->value(), 0.25);
    // Past the thumb's reach beyond the track's end, nothing is hit.
    EXPECT_EQ(run.stage->hitTest(300 + rt::Slider::kThumbRadius + 1, 110), nullptr);
}

}  // namespace
