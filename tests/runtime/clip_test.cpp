// The clip rules: playheads, jumps, steps, labels, visibility, colour and
// tweens, on a five-frame clip whose every frame marks its entry.

#include <gtest/gtest.h>

#include "fixture.h"

namespace {

using fixture::Scene;
using Marks = std::vector<std::string>;

// main (one frame) holds c: five frames, labels "two" and "five", a mark on
// every frame.
void fiveFrames(Scene& run) {
    // main has a single frame, so the root stays on frame 1 and c remains on the stage for the
    // whole run.
    run.lib.clip("main", 1);
    rt::ClipDef& c = run.lib.clip("c", 5);
    c.labels = {{"two", 2}, {"five", 5}};
    // With a mark on all five frames the list of marks is a complete record: a frame missing from
    // it was not entered.
    for (int f = 1; f <= 5; ++f) run.lib.action("c", f, "mark");
    run.lib.place("main", "c", "c", 1, 1);
}

// One scenario. The steps act on a c that has just started, so it stands on frame 1 and is
// playing; frame, playing and marks are what must hold once they are done.
struct ClipCase {
    const char* name;
    std::function<void(rt::Clip&, Scene&)> steps;
    int frame;
    bool playing;
    Marks marks;  // entered after the start
};

// Frame, play state and entered frames are checked together, because a jump could land on the
// right frame and still run its action twice or not at all.
TEST(ClipRules, PlayheadMovesAsTheRulesSay) {
    // A refused jump changes neither frame nor play state: in the last case 6 and 0 both lie
    // outside 1 to 5, so c plays on although the first call asked for a stop. A jump to the frame
    // c already stands on runs no action but does set the play state. nextFrame and prevFrame stop
    // the clip even at the ends, where they cannot move it.
    const ClipCase cases[] = {
        {"plays one frame a tick", [](rt::Clip&, Scene& r) { r.ticks(2); }, 3, true, {"c@2", "c@3"}},
        {"wraps past the last frame and runs frame 1",
         [](rt::Clip&, Scene& r) { r.ticks(5); }, 1, true, {"c@2", "c@3", "c@4", "c@5", "c@1"}},
        {"play takes effect on the next tick",
         [](rt::Clip& c, Scene&) { c.gotoAndStop(3); c.play(); }, 3, true, {"c@3"}},
        {"played clip enters its next frame on the tick",
         [](rt::Clip& c, Scene& r) { c.gotoAndStop(3); c.play(); r.ticks(1); }, 4, true, {"c@3", "c@4"}},
        {"play on a playing clip changes nothing", [](rt::Clip& c, Scene& r) { c.play(); r.ticks(1); }, 2, true, {"c@2"}},
        {"stop holds the frame", [](rt::Clip& c, Scene& r) { c.stop(); r.ticks(3); }, 1, false, {}},
        {"jump to the frame it stands on runs nothing", [](rt::Clip& c, Scene&) { c.gotoAndStop(1); }, 1, false, {}},
        {"goto-and-play on its own frame plays on",
         [](rt::Clip& c, Scene& r) { c.stop(); c.gotoAndPlay(1); r.ticks(1); }, 2, true, {"c@2"}},
        {"goto-and-play by label runs the frame at once",
         [](rt::Clip& c, Scene&) { c.gotoAndPlay("five"); }, 5, true, {"c@5"}},
        {"goto-and-stop by number", [](rt::Clip& c, Scene&) { c.gotoAndStop(4); }, 4, false, {"c@4"}},
        {"step forward moves one frame and stops", [](rt::Clip& c, Scene& r) { c.nextFrame(); r.ticks(2); }, 2, false,
         {"c@2"}},
        {"step forward on the last frame stays and runs nothing",
         [](rt::Clip& c, Scene&) { c.gotoAndPlay(5); c.nextFrame(); }, 5, false, {"c@5"}},
        {"step back", [](rt::Clip& c, Scene&) { c.gotoAndStop(4); c.prevFrame(); }, 3, false, {"c@4", "c@3"}},
        {"step back on frame 1 stays and runs nothing", [](rt::Clip& c, Scene&) { c.prevFrame(); }, 1, false, {}},
        {"jump to a missing label stays, stopped as it was",
         [](rt::Clip& c, Scene&) { c.gotoAndStop(2); c.gotoAndPlay("nope"); }, 2, false, {"c@2"}},
        {"jump to a missing label stays, playing as it was",
         [](rt::Clip& c, Scene& r) { r.ticks(1); c.gotoAndStop("nope"); r.ticks(1); }, 3, true, {"c@2", "c@3"}},
        {"jump to a frame beyond the last stays", [](rt::Clip& c, Scene&) { c.gotoAndStop(6); c.gotoAndPlay(0); }, 1,
         true, {}},
    };
    for (const ClipCase& k : cases) {
        SCOPED_TRACE(k.name);
        // A new scene for each case, so that no playhead or mark carries over from the case
        // before.
        Scene run;
        fiveFrames(run);
        run.start();
        // Taking the marks also empties the list. Without this the c@1 from the start would lead
        // every expected list below.
        EXPECT_EQ(run.takeMarks(), (Marks{"c@1"}));
        rt::Clip& c = *run.clip("c");
        // Whatever a step writes to stderr is captured and dropped, which keeps the refused jumps
        // from cluttering the test output.
        testing::internal::CaptureStderr();
        k.steps(c, run);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(c.currentFrame(), k.frame);
        EXPECT_EQ(c.isPlaying(), k.playing);
        EXPECT_EQ(run.marks, k.marks);
    }
}

// The message names the clip by its path of instance names from the root down, not by its symbol:
// timerr.delaytime, where the symbols are timer and delay.
TEST(ClipRules, MissingLabelWritesOneLineNamingClipAndLabel) {
    Scene run;
    run.lib.clip("main", 1);
    run.lib.clip("timer", 2);
    run.lib.clip("delay", 3);
    run.lib.place("main", "timerr", "timer", 1, 1);
    // delaytime spans both frames of timer, so it is there whichever of them timer stands on.
    run.lib.place("timer", "delaytime", "delay", 1, 2);
    run.start();
    run.clip("timerr.delaytime")->gotoAndPlay("t9");
    ASSERT_EQ(run.services.diagnostics.messages.size(), 1u);
    EXPECT_EQ(run.services.diagnostics.messages[0].severity, rt::Severity::Error);
    // text() gives the recorded message with a line break after it.
    EXPECT_EQ(run.services.diagnostics.text(), "clip \"timerr.delaytime\" has no label \"t9\"\n");
    EXPECT_EQ(run.clip("timerr.delaytime")->currentFrame(), 1);
}

// Names come from the package: a line break in one is escaped, so that the
// message stays one line.
TEST(ClipRules, NamesInRuntimeMessagesAreEscaped) {
    Scene run;
    run.lib.clip("main", 1);
    run.lib.clip("delay", 3);
    run.lib.place("main", "time\nrr", "delay", 1, 1);
    run.start();
    // The label holds a quote, which would end the quoted name early if it were written as it is.
    run.clip("time\nrr")->gotoAndPlay("t\"9");
    // The line break comes out as a backslash and an n, and the quote gets a backslash before it.
    EXPECT_EQ(run.services.diagnostics.text(), "clip \"time\\nrr\" has no label \"t\\\"9\"\n");
}

// Wrapping from the last frame to the first would enter frame 1 again on every tick here. Ten
// ticks must leave just the mark from the start, and the clip still counts as playing.
TEST(ClipRules, OneFrameClipNeverMovesNorRerunsItsAction) {
    Scene run;
    run.lib.clip("main", 1);
    run.lib.action("main", 1, "mark");
    run.start();
    run.ticks(10);
    EXPECT_EQ(run.marks, (Marks{"root@1"}));
    EXPECT_EQ(run.root().currentFrame(), 1);
    EXPECT_TRUE(run.root().isPlaying());
}

// A label belongs to one frame and does not carry on to those after it: frames 3 and 4 follow
// "two" and still have no label.
TEST(ClipRules, CurrentLabelIsTheLabelOnThatVeryFrame) {
    Scene run;
    fiveFrames(run);
    run.start();
    rt::Clip& c = *run.clip("c");
    const std::pair<int, const char*> cases[] = {{1, nullptr}, {2, "two"}, {3, nullptr}, {4, nullptr}, {5, "five"}};
    for (auto [frame, label] : cases) {
        SCOPED_TRACE(frame);
        c.gotoAndStop(frame);
        if (label) {
            // Asserted rather than expected, as the next line dereferences the pointer.
            ASSERT_NE(c.currentLabel(), nullptr);
            EXPECT_EQ(*c.currentLabel(), label);
        } else {
            EXPECT_EQ(c.currentLabel(), nullptr);
        }
    }
    EXPECT_EQ(c.frameOfLabel("five"), 5);
    // Frames count from 1, so 0 is free to mean that there is no such label.
    EXPECT_EQ(c.frameOfLabel("six"), 0);
}

// findClip returns null when a part of the path is missing or is not a clip, while find also
// returns other objects such as shapes.
TEST(ClipRules, PathsAndLookup) {
    Scene run;
    run.lib.clip("main", 1);
    run.lib.clip("a", 1);
    run.lib.clip("b", 1);
    run.lib.shape("dot");
    run.lib.place("main", "timerr", "a", 1, 1);
    run.lib.place("a", "delaytime", "b", 1, 1);
    run.lib.place("b", "dot", "dot", 1, 1);
    // A second instance of a, without a name. It gives the lookup of an empty name at the end
    // something it could wrongly find.
    run.lib.place("main", "", "a", 1, 1);
    run.start();
    EXPECT_EQ(run.root().path(), "root");
    ASSERT_NE(run.clip("timerr.delaytime"), nullptr);
    EXPECT_EQ(run.clip("timerr.delaytime")->path(), "timerr.delaytime");
    // An empty path means the clip the search starts from.
    EXPECT_EQ(run.root().findClip(""), &run.root());
    EXPECT_EQ(run.clip("timerr.nothere"), nullptr);
    EXPECT_EQ(run.clip("nothere.delaytime"), nullptr);
    EXPECT_EQ(run.clip("timerr.delaytime.dot"), nullptr) << "a shape is not a clip";
    EXPECT_NE(run.object("timerr.delaytime.dot"), nullptr);
    EXPECT_EQ(run.clip("timerr.delaytime.dot.deeper"), nullptr);
    // The empty part between the two dots matches nothing; it is not skipped.
    EXPECT_EQ(run.clip("timerr..delaytime"), nullptr);
    EXPECT_EQ(run.root().child(""), nullptr) << "anonymous instances are not addressable";
}

TEST(ClipRules, HiddenAndColourChangesMarkTheStageDirty) {
    Scene run;
    run.lib.clip("main", 1);
    run.lib.clip("a", 1);
    run.lib.clip("b", 1);
    run.lib.place("main", "a", "a", 1, 1);
    run.lib.place("a", "b", "b", 1, 1);
    rt::Stage& stage = run.start();
    // Clears what the start left behind, so that the next takeDirty reports just the change made
    // here. Reading the flag resets it.
    stage.takeDirty();
    rt::Clip& a = *run.clip("a");
    rt::Clip& b = *run.clip("a.b");
    a.setVisible(false);
    EXPECT_TRUE(stage.takeDirty());
    // visible() is the object's own flag and stays true under a hidden parent; visibleOnStage()
    // takes the ancestors into account.
    EXPECT_TRUE(b.visible());
    EXPECT_FALSE(b.visibleOnStage());
    a.setVisible(false);
    EXPECT_FALSE(stage.takeDirty()) << "no change, nothing to redraw";
    // The four multipliers come first, then the four offsets, in the order numbers() returns them.
    rt::ColorTransform white{10, 10, 10, 1, 0, 0, 0, 0};
    b.setColorTransform(white);
    EXPECT_TRUE(stage.takeDirty());
    EXPECT_EQ(b.colorTransform().numbers(), (std::array<double, 8>{10, 10, 10, 1, 0, 0, 0, 0}));
}

// A channel is value * multiplier + offset, held within 0 to 255: 100 * 0.5 + 10 gives 60, and 10
// * 1 - 20 gives -10, drawn as 0. A result that is not a number is drawn as 0 too.
TEST(ColorTransform, ChannelsClampAndCompose) {
    struct Case {
        std::uint8_t value;
        double multiplier, offset;
        std::uint8_t drawn;
    };
    const Case cases[] = {
        {200, 1, 0, 200}, {100, 0.5, 10, 60}, {1, 16711680, 0, 255}, {100, -1, 0, 0},
        {0, 1, 300, 255}, {10, 1, -20, 0},    {100, std::nan(""), 0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << int(k.value) << " * " << k.multiplier << " + " << k.offset);
        EXPECT_EQ(rt::ColorTransform::channel(k.value, k.multiplier, k.offset), k.drawn);
    }
    rt::ColorTransform inner{0.5, 1, 1, 1, 20, 0, 0, 0};
    rt::ColorTransform outer{2, 1, 1, 1, 5, 0, 0, 0};
    // inner applies first, so outer scales inner's offset as well: the multiplier becomes 0.5 * 2
    // = 1 and the offset 20 * 2 + 5 = 45. The other way round, 100 would give 122.5.
    rt::ColorTransform both = inner.then(outer);
    // 100 -> 100*0.5+20 = 70 -> 70*2+5 = 145
    EXPECT_EQ(rt::ColorTransform::channel(100, both.redMultiplier, both.redOffset), 145);
}

TEST(ClipRules, TweenMovesLinearlyAcrossTheSpan) {
    Scene run;
    run.lib.clip("main", 5);
    run.lib.shape("dot");
    rt::Placement& p = run.lib.place("main", "dot", "dot", 1, 5, 0, 10);
    // Set before anything else is placed on main, as another placement may move the one p refers
    // to.
    p.tweenTo = rt::Transform2D{100, 10, 2, 1, 90, 0.5};
    run.start();
    // The share of the way is (frame - 1) / (5 - 1), so frame 2 is a quarter along and x is 25.
    // Both ends have y 10, which therefore stays put.
    const std::pair<int, double> cases[] = {{1, 0}, {2, 25}, {3, 50}, {5, 100}};
    for (auto [frame, x] : cases) {
        SCOPED_TRACE(frame);
        run.root().gotoAndStop(frame);
        EXPECT_DOUBLE_EQ(run.object("dot")->transform().x, x);
        EXPECT_DOUBLE_EQ(run.object("dot")->transform().y, 10);
    }
    // The loop ended on frame 5, the last of the span, where the values are exactly those of
    // tweenTo.
    EXPECT_DOUBLE_EQ(run.object("dot")->transform().rotation, 90);
    EXPECT_DOUBLE_EQ(run.object("dot")->transform().alpha, 0.5);
}

}  // namespace
