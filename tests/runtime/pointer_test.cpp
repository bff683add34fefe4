// Controls and pointer events: clicks and their bubbling, roll and pointer
// over/out, the hand cursor, button looks, text focus and sliders.

#include <gtest/gtest.h>

#include "fixture.h"
#include "runtime/slider.h"

namespace {

using fixture::Scene;
using Log = std::vector<std::string>;

// main (two frames; stopped on frame 1):
//   box at (100,100) holding left (0..10) and right (20..30), 10x10 squares
//   btn at (200,100): a button with up/over/down looks, 20x20
//   toggle at (300,100) and label over it (both 10x10)
//   field at (400,100): an editable text field, 100x20
//   shy at (500,100), inside which sits kid
//   gone at (600,100), on frame 1 only
//   glow at (700,100), playing three frames, each with a new square on top
struct Board : Scene {
    // Handlers append in the order they run, so comparing the whole log checks the order of events
    // as well as their number.
    Log log;
    // The two numbers after the symbol in place() are the first and last frame of the placement,
    // followed by its position. Tests aim by these coordinates: (105,105) is in left, (125,105) in
    // right, (210,110) in btn, so moving an object here means changing the points used below.
    Board() {
        lib.clip("main", 2);
        lib.action("main", 1, "stop");
        lib.shape("square");
        lib.shape("bigSquare", 20, 20);
        lib.shape("overSquare", 20, 20);
        lib.shape("downSquare", 20, 20);
        lib.clip("part", 1);
        lib.place("part", "", "square", 1, 1);
        lib.clip("box", 1);
        lib.place("box", "left", "part", 1, 1, 0, 0);
        lib.place("box", "right", "part", 1, 1, 20, 0);
        lib.place("main", "box", "box", 1, 2, 100, 100);
        lib.button("button", "bigSquare", "overSquare", "downSquare");
        lib.place("main", "btn", "button", 1, 2, 200, 100);
        lib.place("main", "toggle", "part", 1, 2, 300, 100);
        // Placed after toggle at the same point, so label lies on top and catches the press first;
        // the overlay test relies on this order.
        lib.place("main", "label", "part", 1, 2, 300, 100);
        lib.text("entry", true);
        lib.place("main", "field", "entry", 1, 2, 400, 100);
        lib.clip("holder", 1);
        lib.place("holder", "kid", "part", 1, 1);
        lib.place("main", "shy", "holder", 1, 2, 500, 100);
        // The range 1 to 1 ends gone with the first frame, so sending main to frame 2 removes it.
        lib.place("main", "gone", "part", 1, 1, 600, 100);
        lib.clip("glowing", 3);  // a hover animation: a new part on top each frame
        // This square stays for all three frames and the next two cover it on frames 2 and 3, so
        // the topmost part under a resting pointer changes with each frame.
        lib.place("glowing", "", "square", 1, 3);
        lib.place("glowing", "", "square", 2, 2);
        lib.place("glowing", "", "square", 3, 3);
        lib.place("main", "glow", "glowing", 1, 2, 700, 100);
        start();
    }
    // Logs "<name> <what>" each time `type` reaches the object at `path`.
    void watch(const std::string& path, rt::EventType type, const std::string& what) {
        // The handler key is the same for every call, so watching one path twice for the same type
        // still logs once per event. The path must exist, as the result is used without a check.
        object(path)->on(type, "watch", [this, what](rt::DisplayObject& target) {
            log.push_back(target.name() + " " + what);
        });
    }
    // Press and release at one point with no move before them, which shows that a click needs no
    // earlier hover.
    void tap(double x, double y) {
        stage->pointerDown(x, y);
        stage->pointerUp(x, y);
    }
};

TEST(Pointer, ClickReachesTheInnerClipFirstThenEachAncestor) {
    Board b;
    b.watch("box.left", rt::EventType::Click, "click");
    b.watch("box", rt::EventType::Click, "click");
    b.tap(105, 105);
    EXPECT_EQ(b.log, (Log{"left click", "box click"}));
    b.log.clear();
    b.tap(125, 105);  // right: only its ancestor is wired
    EXPECT_EQ(b.log, (Log{"box click"}));
    b.log.clear();
    // A click given by object instead of by point must bubble along the same path.
    b.stage->clickObject(*b.object("box.left"));
    EXPECT_EQ(b.log, (Log{"left click", "box click"}));
}

// A click goes to what lies under the pointer both at the press and at the
// release, innermost first: a release on another part of the same clip is a
// click on the clip, one on another control is none.
TEST(Pointer, AClickGoesToWhatThePressAndTheReleaseShare) {
    struct Case {
        const char* name;
        double pressX, pressY;
        // An empty list releases without any move in between; the one filled case leaves the clip
        // and relies on the release point alone to bring the pointer back.
        std::vector<std::pair<double, double>> moves;  // while held
        double releaseX, releaseY;
        Log expected;
    };
    // A press on left at (105,105) and a release on right at (125,105) share box, so box alone is
    // logged. Left and btn share just the root, which is not watched here, so that log stays
    // empty.
    const Case cases[] = {
        {"the same part", 105, 105, {}, 105, 105, {"left click", "box click"}},
        {"another part of the same clip", 105, 105, {}, 125, 105, {"box click"}},
        {"off and back on before the release", 105, 105, {{0, 0}}, 105, 105, {"left click", "box click"}},
        {"another control", 105, 105, {}, 210, 110, {}},
        {"nothing", 105, 105, {}, 0, 0, {}},
        {"pressed on nothing, released on it", 0, 0, {}, 105, 105, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // A new board for each case keeps the log and any press state of one case out of the next.
        Board b;
        b.watch("box.left", rt::EventType::Click, "click");
        b.watch("box", rt::EventType::Click, "click");
        b.watch("btn", rt::EventType::Click, "click");
        b.stage->pointerDown(k.pressX, k.pressY);
        for (auto [x, y] : k.moves) b.stage->pointerMove(x, y);
        b.stage->pointerUp(k.releaseX, k.releaseY);
        EXPECT_EQ(b.log, k.expected);
    }
}

// A clip whose animation puts a new part under the pointer on every frame
// takes the click however many frames the press is held.
TEST(Pointer, HeldThroughAnAnimationThatSwapsThePartUnderThePointer) {
    // The counts cover no tick at all, each frame of the three-frame loop, and wrapping past its
    // end: 3 ticks lead back to frame 1, 4 and 7 to frame 2.
    for (int ticks : {0, 1, 2, 3, 4, 7}) {
        SCOPED_TRACE(testing::Message() << "held " << ticks << " ticks");
        Board b;
        b.watch("glow", rt::EventType::Click, "click");
        b.stage->pointerMove(705, 105);
        b.stage->pointerDown(705, 105);
        // Kept for comparing addresses only; nothing is read through it after the ticks.
        rt::DisplayObject* pressed = b.stage->hitTest(705, 105);
        for (int i = 0; i < ticks; ++i) b.stage->tick();
        // After a multiple of three ticks the clip is on frame 1 again, where the first square is
        // on top as at the press, so a difference is required for the other counts only. It proves
        // that the swap this test is about did take place.
        if (ticks % 3 != 0) EXPECT_NE(b.stage->hitTest(705, 105), pressed) << "another part is under the pointer";
        b.stage->pointerUp(705, 105);
        EXPECT_EQ(b.log, (Log{"glow click"}));
    }
}

// A control hidden or set to ignore the pointer while it is held can no
// longer take the click.
TEST(Pointer, HeldWhileItStopsTakingInput) {
    struct Case {
        const char* name;
        // Runs between the press and the release, so the press itself always lands on a control
        // that still takes input.
        std::function<void(Board&)> whileHeld;
        Log expected;
    };
    // Hiding kid costs shy its click too: shy holds nothing else at that point, so the release
    // finds nothing. Turning off the pointer on shy covers the kid inside it as well.
    const Case cases[] = {
        {"nothing changes", [](Board&) {}, {"kid click", "shy click"}},
        {"the control is hidden", [](Board& b) { b.object("shy.kid")->setVisible(false); }, {}},
        {"its parent ignores the pointer", [](Board& b) { b.object("shy")->setMouseEnabled(false); }, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Board b;
        b.watch("shy.kid", rt::EventType::Click, "click");
        b.watch("shy", rt::EventType::Click, "click");
        b.stage->pointerDown(505, 105);
        k.whileHeld(b);
        b.stage->pointerUp(505, 105);
        EXPECT_EQ(b.log, k.expected);
    }
}

TEST(Pointer, MouseDisabledOverlayPassesThePressBeneath) {
    struct Case {
        const char* name;
        bool labelTakesInput;
        Log expected;
    };
    const Case cases[] = {
        {"label takes input: it catches the press", true, {"label click"}},
        {"label set to ignore input: the toggle beneath gets it", false, {"toggle click"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Board b;
        b.watch("toggle", rt::EventType::Click, "click");
        b.watch("label", rt::EventType::Click, "click");
        b.object("label")->setMouseEnabled(k.labelTakesInput);
        b.tap(305, 105);
        EXPECT_EQ(b.log, k.expected);
        // The query has to agree with what the tap just showed, since callers may ask it instead
        // of sending a press.
        EXPECT_EQ(b.stage->canTakeInput(*b.object("label")), k.labelTakesInput);
    }
}

TEST(Pointer, HiddenControlTakesNoInput) {
    struct Case {
        const char* name;
        std::function<void(Board&)> hide;
    };
    const Case cases[] = {
        {"hidden itself", [](Board& b) { b.object("shy.kid")->setVisible(false); }},
        {"hidden parent", [](Board& b) { b.object("shy")->setVisible(false); }},
        {"mouse-disabled parent", [](Board& b) { b.object("shy")->setMouseEnabled(false); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Board b;
        // The same key can serve both lines because handlers are kept per event type.
        b.watch("shy.kid", rt::EventType::Click, "click");
        b.watch("shy.kid", rt::EventType::RollOver, "roll over");
        k.hide(b);
        EXPECT_FALSE(b.stage->canTakeInput(*b.object("shy.kid")));
        b.tap(505, 105);
        // The calls that name an object skip the search by coordinates, so they need their own
        // refusal of a hidden or disabled target; the tap above does not cover them.
        b.stage->clickObject(*b.object("shy.kid"));
        b.stage->pointerOnto(*b.object("shy.kid"));
        EXPECT_TRUE(b.log.empty());
        EXPECT_EQ(b.stage->hitTest(505, 105), nullptr);
    }
}

TEST(Pointer, RollOnceForTheControlAsAWholePointerOverForEachPart) {
    Board b;
    for (const char* path : {"box", "box.left", "box.right"}) {
        b.watch(path, rt::EventType::RollOver, "roll over");
        b.watch(path, rt::EventType::RollOut, "roll out");
        b.watch(path, rt::EventType::PointerOver, "over");
        b.watch(path, rt::EventType::PointerOut, "out");
    }
    struct Move {
        double x, y;
        Log expected;
    };
    // The rows are one continuous path, each starting where the last ended. Pointer over and out
    // bubble, so box hears "out" and "over" when the pointer goes from left to right inside it;
    // roll events do not, so box gets one roll over on entry and one roll out on leaving. Roll
    // overs run from the outside in, roll outs from the inside out.
    const Move moves[] = {
        {105, 105, {"box roll over", "left roll over", "left over", "box over"}},
        {106, 106, {}},  // same part: nothing
        {125, 105, {"left out", "box out", "left roll out", "right roll over", "right over", "box over"}},
        {0, 600, {"right out", "box out", "right roll out", "box roll out"}},
    };
    for (const Move& m : moves) {
        SCOPED_TRACE(testing::Message() << "to " << m.x << "," << m.y);
        b.stage->pointerMove(m.x, m.y);
        EXPECT_EQ(b.log, m.expected);
        b.log.clear();
    }
    // The same through the direct calls that course-sim uses.
    b.stage->pointerOnto(*b.object("box.left"));
    // The last move left everything, so this entry must give the full sequence of the first row
    // again.
    EXPECT_EQ(b.log, (Log{"box roll over", "left roll over", "left over", "box over"}));
    b.log.clear();
    b.stage->pointerOffOf(*b.object("box.right"));
    EXPECT_TRUE(b.log.empty()) << "the pointer is not over right";
    // Naming box is enough although the pointer is on left inside it: the pointer leaves the part
    // and the whole control together.
    b.stage->pointerOffOf(*b.object("box"));
    EXPECT_EQ(b.log, (Log{"left out", "box out", "left roll out", "box roll out"}));
}

TEST(Pointer, HandCursorOverButtonsAndClipsMarkedAsButtons) {
    Board b;
    // Set on box only, yet the hand is expected over left and right, so the mark must be looked up
    // through the ancestors of the part that was hit.
    b.object("box")->setButtonMode(true);
    b.watch("toggle", rt::EventType::Click, "click");  // wired but not marked
    struct Case {
        double x, y;
        rt::Cursor cursor;
    };
    const Case cases[] = {
        {105, 105, rt::Cursor::Hand},  {0, 0, rt::Cursor::Arrow},    {210, 110, rt::Cursor::Hand},
        {305, 105, rt::Cursor::Arrow}, {125, 105, rt::Cursor::Hand}, {0, 0, rt::Cursor::Arrow},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.x << "," << k.y);
        b.stage->pointerMove(k.x, k.y);
        EXPECT_EQ(b.services.platform.cursor, k.cursor);
    }
    // Hand and arrow alternate over the six moves, so six changes mean exactly one call to the
    // platform per move, with no passing cursor in between.
    EXPECT_EQ(b.services.platform.cursorChanges, 6) << "told only on a change";
}

TEST(Pointer, ButtonLooksFollowThePointer) {
    Board b;
    rt::Button& btn = *b.object("btn")->asButton();
    // Reads the look afresh on each call, because the button swaps it with its state; "none"
    // stands in when there is no look to name.
    auto look = [&] { return btn.look() ? btn.look()->symbol().name : std::string("none"); };
    EXPECT_EQ(look(), "bigSquare");
    struct Step {
        const char* what;
        std::function<void(rt::Stage&)> act;
        rt::ButtonState state;
        const char* look;
    };
    // The steps build on each other. Dragging off while held shows the up look without ending the
    // press, so coming back gives Down with no new press, and a release on the button ends in Over
    // because the pointer is still there.
    const Step steps[] = {
        {"over", [](rt::Stage& s) { s.pointerMove(210, 110); }, rt::ButtonState::Over, "overSquare"},
        {"pressed", [](rt::Stage& s) { s.pointerDown(210, 110); }, rt::ButtonState::Down, "downSquare"},
        {"dragged off", [](rt::Stage& s) { s.pointerMove(0, 0); }, rt::ButtonState::Up, "bigSquare"},
        {"back on, still down", [](rt::Stage& s) { s.pointerMove(211, 111); }, rt::ButtonState::Down, "downSquare"},
        {"released", [](rt::Stage& s) { s.pointerUp(211, 111); }, rt::ButtonState::Over, "overSquare"},
        {"away", [](rt::Stage& s) { s.pointerMove(0, 0); }, rt::ButtonState::Up, "bigSquare"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        b.stage->takeDirty();
        s.act(*b.stage);
        EXPECT_EQ(btn.state(), s.state);
        EXPECT_EQ(look(), s.look);
    }
    // The point is just inside the far corner of the 20x20 square at (200,100). The hit is the
    // button itself, not the shape it shows.
    EXPECT_EQ(b.stage->hitTest(219, 119), &btn) << "its hit look is the up look";
}

// A key is taken per event type, and the first handler keeps it: "second" is dropped, while "play"
// on RollOver and "other" on Click are separate entries. Removing "play" from Click therefore
// leaves one handler on each type.
TEST(Pointer, SameKeyWiredTwiceLeavesOneHandler) {
    Board b;
    rt::DisplayObject& box = *b.object("box");
    box.on(rt::EventType::Click, "play", [&](rt::DisplayObject&) { b.log.push_back("first"); });
    box.on(rt::EventType::Click, "play", [&](rt::DisplayObject&) { b.log.push_back("second"); });
    box.on(rt::EventType::RollOver, "play", [&](rt::DisplayObject&) { b.log.push_back("roll"); });
    EXPECT_EQ(box.handlerCount(rt::EventType::Click), 1u);
    box.on(rt::EventType::Click, "other", [&](rt::DisplayObject&) { b.log.push_back("other"); });
    b.stage->clickObject(box);
    EXPECT_EQ(b.log, (Log{"first", "other"}));
    box.off(rt::EventType::Click, "play");
    EXPECT_EQ(box.handlerCount(rt::EventType::Click), 1u);
    EXPECT_EQ(box.handlerCount(rt::EventType::RollOver), 1u);
}

TEST(Pointer, AncestorRemovedByAnEarlierHandlerGetsNoClick) {
    Board b;
    // The square inside gone moves main to frame 2, which does not hold gone.
    rt::DisplayObject& square = *b.clip("gone")->children().front();
    square.on(rt::EventType::Click, "leave", [&](rt::DisplayObject& self) {
        b.log.push_back("square click");
        // Changes the frame in the middle of the bubbling. By the time the click would reach gone
        // it is off the stage and must be skipped, yet the root above it still gets its turn.
        b.root().gotoAndStop(2);
        EXPECT_TRUE(self.removed()) << "removed, yet alive to the end of the event";
    });
    b.watch("gone", rt::EventType::Click, "click");
    b.root().on(rt::EventType::Click, "root", [&](rt::DisplayObject&) { b.log.push_back("root click"); });
    b.tap(605, 105);
    EXPECT_EQ(b.log, (Log{"square click", "root click"}));
    EXPECT_EQ(b.object("gone"), nullptr);
    b.log.clear();
    // Main is now on frame 2 with nothing at this point, so even the root's handler stays silent:
    // a click starts from a hit, and the root is reached only by bubbling.
    b.tap(605, 105);
    EXPECT_TRUE(b.log.empty()) << "nothing there now, and the stage itself is no hit";
}

TEST(Pointer, HitTestFollowsScaleAndRotation) {
    Scene run;
    run.lib.clip("main", 1);
    run.lib.shape("square");
    run.lib.clip("part", 1);
    run.lib.place("part", "", "square", 1, 1);
    run.lib.place("main", "big", "part", 1, 1, 100, 100).transform.scaleX = 2;
    // Finds the same placement again as the last child of main, so it has to come before the next
    // place() call. Doubled both ways, the 10x10 square covers 100 to 120, which is why 119 hits
    // and 121 misses.
    run.lib.clipDef("main").children.back().transform.scaleY = 2;
    // Turned about its own origin at (300,100), the square covers x 290 to 300 and y 100 to 110.
    // So (295,105) hits, and (305,105), where it would lie unturned, does not.
    run.lib.place("main", "turned", "part", 1, 1, 300, 100).transform.rotation = 90;  // clockwise
    run.start();
    struct Case {
        double x, y;
        const char* hit;  // name of the clip whose square is hit, or ""
    };
    const Case cases[] = {
        {101, 101, "big"}, {119, 119, "big"}, {121, 105, ""},
        {295, 105, "turned"}, {305, 105, ""}, {295, 95, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.x << "," << k.y);
        rt::DisplayObject* hit = run.stage->hitTest(k.x, k.y);
        // The hit is the unnamed square, so the name is taken from the clip around it; a miss
        // gives "".
        std::string name = hit && hit->parent() ? hit->parent()->name() : "";
        EXPECT_EQ(name, k.hit);
    }
}

TEST(Pointer, TapOnAnEditableFieldFocusesItAndTypingGoesThere) {
    Board b;
    EXPECT_EQ(b.stage->focusedField(), nullptr);
    b.tap(410, 110);
    // Stops the test here on failure, since the typing below needs a focused field.
    ASSERT_EQ(b.stage->focusedField(), b.object("field")->asTextField());
    rt::PlatformEvent typed;
    typed.type = rt::PlatformEvent::Type::TextInput;
    typed.text = "ed";
    b.services.events.push(typed);
    // A pushed event waits in the queue until processEvents() delivers it. "ed" typed here turns
    // the text into "started", so typing adds to what the field already held.
    b.stage->processEvents();
    EXPECT_EQ(b.object("field")->asTextField()->text(), "started");
    b.tap(0, 0);  // elsewhere: the field loses focus, typing goes nowhere
    EXPECT_EQ(b.stage->focusedField(), nullptr);
    b.services.events.push(typed);
    b.stage->processEvents();
    // The same event is sent again without focus; had it reached the field, the text would be
    // longer.
    EXPECT_EQ(b.object("field")->asTextField()->text(), "started");
}

TEST(Slider, DragFiresThumbDragWithTheNewValueProgrammaticChangeDoesNot) {
    Scene run;
    run.lib.clip("main", 1);
    run.lib.slider("volume", 0, 1, 1);
    run.lib.place("main", "vol", "volume", 1, 1);
    run.start();
    rt::Slider& s = *run.object("vol")->asSlider();
    std::vector<double> seen;
    s.on(rt::EventType::ThumbDrag, "v", [&](rt::DisplayObject& o) { seen.push_back(o.asSlider()->value()); });
    EXPECT_EQ(s.value(), 1);
    // Setting the value from code must stay silent, or a handler that itself sets the slider would
    // call itself again.
    s.setValue(0.25);
    EXPECT_TRUE(seen.empty());
    s.dragTo(0.5);
    // 7 is beyond the slider's top of 1, so the value is held to the range before the handler runs
    // and the handler sees 1.
    s.dragTo(7);
    EXPECT_EQ(seen, (std::vector<double>{0.5, 1}));
}

}  // namespace
