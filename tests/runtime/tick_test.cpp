// The tick: advance, children, actions, in that order, and moves from code
// inside actions.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <random>
#include <set>

#include "fixture.h"

namespace {

using fixture::Scene;
using Marks = std::vector<std::string>;

// main: six frames. "k" (three frames, mark on 1) stands on main's frames
// 2..4 only; "stay" (four frames) on all six.
void spans(Scene& run) {
    run.lib.clip("main", 6);
    run.lib.clip("kid", 3);
    // Each run of "mark" leaves the clip's path and frame, such as "k@1", in the scene's marks, so
    // the marks record both which actions ran and in what order.
    run.lib.action("kid", 1, "mark");
    run.lib.clip("stay", 4);
    // The arguments are the parent symbol, the instance name, the placed symbol, and the first and
    // last frame, both included. Instance and symbol names differ here: the tests look the child
    // up as "k", never as "kid".
    run.lib.place("main", "k", "kid", 2, 4);
    run.lib.place("main", "stay", "stay", 1, 6);
}

// Seven ticks take main once round its six frames and on to frame 2 again, so the child is seen
// arriving, playing, leaving, staying away across the wrap, and arriving a second time.
TEST(Tick, ChildrenComeAndGoWithTheirSpans) {
    Scene run;
    spans(run);
    run.start();
    struct Step {
        int mainFrame;
        int kidFrame;  // 0: not on stage
        Marks marks;
    };
    // One row per tick. A child created by a tick stays on its frame 1 in
    // that tick; a child placed again after leaving comes back new.
    const Step steps[] = {
        {2, 1, {"k@1"}}, {3, 2, {}}, {4, 3, {}}, {5, 0, {}},
        {6, 0, {}},      {1, 0, {}}, {2, 1, {"k@1"}},
    };
    // This pointer may be compared through the whole run because "stay" covers all six frames, the
    // wrap from 6 to 1 included, and so is not replaced.
    rt::DisplayObject* stay = run.object("stay");
    const rt::DisplayObject* firstKid = nullptr;
    // The id is kept beside the pointer because an address can be reused once the first child is
    // gone. A later child at the same address would still differ in its id.
    std::uint64_t firstKidId = 0;
    int tick = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "tick " << ++tick);
        run.ticks(1);
        EXPECT_EQ(run.root().currentFrame(), s.mainFrame);
        rt::Clip* kid = run.clip("k");
        if (s.kidFrame == 0) {
            EXPECT_EQ(kid, nullptr);
        } else {
            // An assertion, not an expectation, because the pointer is dereferenced just below.
            ASSERT_NE(kid, nullptr);
            EXPECT_EQ(kid->currentFrame(), s.kidFrame);
            if (!firstKid) {
                firstKid = kid;
                firstKidId = kid->id();
            }
            // Ticks 1 to 3 are main's frames 2 to 4, one unbroken stay, so the pointers must
            // match. The next time the child is present is tick 7, after a gap on frames 5, 6 and
            // 1, and there the ids must differ.
            if (tick <= 3) EXPECT_EQ(kid, firstKid) << "one placement is one instance";
            else EXPECT_NE(kid->id(), firstKidId) << "placed again: a new instance";
        }
        EXPECT_EQ(run.takeMarks(), s.marks);
        EXPECT_EQ(run.object("stay"), stay) << "placed on every frame: never made anew";
    }
}

// Whether an instance is kept depends on the two ends of a jump: both inside the span keep it with
// all it carries, while a landing outside drops it and the next entry builds a fresh one.
TEST(Tick, KeptInstanceKeepsStateAndHandlersAcrossJumps) {
    Scene run;
    spans(run);
    run.start();
    run.ticks(1);
    rt::Clip* kid = run.clip("k");
    // Three separate things are changed, the playhead, a handler and the attached state, so that a
    // child quietly rebuilt on the jump would show up in at least one of the checks.
    kid->stop();
    kid->on(rt::EventType::Click, "k", [](rt::DisplayObject&) {});
    kid->state() = 42;
    run.root().gotoAndStop(4);  // same span
    ASSERT_EQ(run.clip("k"), kid);
    EXPECT_EQ(kid->handlerCount(rt::EventType::Click), 1u);
    EXPECT_EQ(std::any_cast<int>(kid->state()), 42);
    EXPECT_FALSE(kid->isPlaying());
    // From here on kid may point to a destroyed object, so the remaining checks look "k" up again
    // by name.
    run.root().gotoAndStop(1);  // outside it, then back: new and bare
    run.root().gotoAndStop(3);
    ASSERT_NE(run.clip("k"), nullptr);
    EXPECT_FALSE(run.clip("k")->hasHandlers(rt::EventType::Click));
    EXPECT_FALSE(run.clip("k")->state().has_value());
    EXPECT_TRUE(run.clip("k")->isPlaying());
}

TEST(Tick, CreatedStoppedStaysOnFrameOneAndStillRunsItsAction) {
    Scene run;
    run.lib.clip("main", 1);
    run.lib.clip("track", 4);
    run.lib.action("track", 1, "mark");
    // place returns a reference to the new placement, which lets a test set further properties on
    // it before the scene starts.
    run.lib.place("main", "mysound", "track", 1, 1).createdStopped = true;
    run.start();
    run.ticks(3);
    // One mark after three ticks: the action ran when the clip was made, and a stopped playhead
    // does not enter frame 1 again.
    EXPECT_EQ(run.marks, (Marks{"mysound@1"}));
    EXPECT_EQ(run.clip("mysound")->currentFrame(), 1);
    EXPECT_FALSE(run.clip("mysound")->isPlaying());
}

// Stopping a clip holds its own playhead and not those of its children. The child starts on frame
// 1 and three ticks bring it to 4, while main stays on 1.
TEST(Tick, ChildrenPlayUnderAStoppedParent) {
    Scene run;
    run.lib.clip("main", 3);
    run.lib.action("main", 1, "stop");
    run.lib.clip("lines", 5);
    run.lib.place("main", "txtcon", "lines", 1, 3);
    run.start();
    run.ticks(3);
    EXPECT_EQ(run.root().currentFrame(), 1);
    EXPECT_EQ(run.clip("txtcon")->currentFrame(), 4);
}

// main (two frames) holds a (with a1 inside) and b on both frames and n on
// frame 2 only, between them; every frame of every clip marks.
void order(Scene& run) {
    run.lib.clip("main", 2);
    for (const char* name : {"a", "a1", "b", "n"}) {
        run.lib.clip(name, 2);
        run.lib.action(name, 1, "mark");
        run.lib.action(name, 2, "mark");
    }
    run.lib.action("main", 1, "mark");
    run.lib.action("main", 2, "mark");
    run.lib.place("main", "a", "a", 1, 2);
    run.lib.place("a", "a1", "a1", 1, 2);
    // The order of these calls fixes the display order. Because n is placed before b it takes its
    // turn ahead of b, although b is already on stage when n arrives.
    run.lib.place("main", "n", "n", 2, 2);
    run.lib.place("main", "b", "b", 1, 2);
}

TEST(Tick, ActionsRunInDisplayListOrderParentBeforeChildren) {
    Scene run;
    order(run);
    run.start();
    EXPECT_EQ(run.takeMarks(), (Marks{"root@1", "a@1", "a.a1@1", "b@1"}));
    run.ticks(1);
    // n was created by this tick, so it runs frame 1 while the others run frame 2. Its turn comes
    // after the whole of a, with a.a1 included, and before b.
    EXPECT_EQ(run.takeMarks(), (Marks{"root@2", "a@2", "a.a1@2", "n@1", "b@2"}));
    run.ticks(1);  // wrap: n leaves, frame 1 actions run again
    EXPECT_EQ(run.takeMarks(), (Marks{"root@1", "a@1", "a.a1@1", "b@1"}));
}

// The tick first advances both clips to frame 2 and leaves both frame 2 actions pending. a comes
// first in the display list, so its action moves b to 3 before b's turn, and the pending b@2 is
// dropped.
TEST(Tick, EarlierActionsJumpDropsALaterPendingAction) {
    Scene run;
    run.lib.clip("main", 1);
    run.lib.clip("a", 2);
    run.lib.clip("b", 3);
    run.lib.action("a", 2, "jumpB");
    run.lib.action("b", 2, "mark");
    run.lib.action("b", 3, "mark");
    run.lib.place("main", "a", "a", 1, 1);
    run.lib.place("main", "b", "b", 1, 1);
    run.actions.bind("jumpB", [&run](rt::Clip&, const rt::FrameAction&) { run.clip("b")->gotoAndStop(3); });
    run.start();
    run.ticks(1);
    EXPECT_EQ(run.marks, (Marks{"b@3"})) << "b entered 2 in the advance, but the jump ran 3 instead";
    EXPECT_EQ(run.clip("b")->currentFrame(), 3);
}

// A jump made inside an action is carried out completely before the call returns: the entered
// frame's action, then those of the children it creates, parent first. The caller's next statement
// runs after all of them.
TEST(Tick, JumpInsideAnActionRunsTheEnteredFrameThenNewChildrenWithinTheStep) {
    Scene run;
    run.lib.clip("main", 5);
    run.lib.action("main", 2, "jump");
    run.lib.action("main", 5, "mark");
    run.lib.clip("x", 2);
    run.lib.action("x", 1, "mark");
    run.lib.clip("y", 2);
    run.lib.action("y", 1, "mark");
    run.lib.place("main", "x", "x", 5, 5);
    run.lib.place("x", "y", "y", 1, 2);
    run.actions.bind("jump", [&run](rt::Clip& self, const rt::FrameAction&) {
        // The two extra marks bracket the jump. Work put off until the end of the tick would
        // appear after "after" instead of between them.
        run.marks.push_back("before");
        self.gotoAndStop(5);
        run.marks.push_back("after");
    });
    run.start();
    run.ticks(1);
    EXPECT_EQ(run.marks, (Marks{"before", "root@5", "x@1", "x.y@1", "after"}));
    run.takeMarks();
    // The jump left the root stopped on frame 5, so x stays on stage and this tick moves just x
    // and x.y, each from 1 to 2.
    run.ticks(1);
    EXPECT_EQ(run.clip("x")->currentFrame(), 2) << "made by a jump in the last tick, it moves in this one";
    EXPECT_EQ(run.clip("x.y")->currentFrame(), 2);
}

// One tick advances both main and k to frame 2, leaving both actions pending. The parent's runs
// first and jumps to 3, outside k's span of 1 to 2, so k is removed before its own turn.
TEST(Tick, RemovedClipsPendingActionDoesNotRun) {
    Scene run;
    run.lib.clip("main", 3);
    run.lib.action("main", 2, "toThree");
    run.lib.clip("kid", 2);
    run.lib.action("kid", 2, "mark");
    run.lib.place("main", "k", "kid", 1, 2);
    rt::Clip* heldKid = nullptr;
    run.actions.bind("toThree", [&](rt::Clip& self, const rt::FrameAction&) {
        // The lookup has to come before the jump, since afterwards the name no longer finds the
        // clip.
        heldKid = run.clip("k");
        self.gotoAndStop(3);
        // Still alive within the tick, though no longer placed.
        EXPECT_TRUE(heldKid->removed());
        EXPECT_EQ(heldKid->currentFrame(), 2);
    });
    run.start();
    run.ticks(1);
    EXPECT_TRUE(run.marks.empty());
    EXPECT_EQ(run.clip("k"), nullptr);
    // This proves that the action ran at all, as empty marks alone would also result if it had
    // not. The pointer is compared and not dereferenced, because the clip is kept alive just
    // within its tick.
    ASSERT_NE(heldKid, nullptr);
    // Moves on a removed clip do nothing.
}

TEST(Tick, MovesOnARemovedClipDoNothing) {
    Scene run;
    run.lib.clip("main", 2);
    run.lib.action("main", 2, "poke");
    run.lib.clip("kid", 3);
    run.lib.action("kid", 3, "mark");
    run.lib.place("main", "k", "kid", 1, 1);
    // The action captures this variable by reference, so it can be bound now and see the value
    // assigned after the start.
    rt::Clip* kid = nullptr;
    run.actions.bind("poke", [&](rt::Clip&, const rt::FrameAction&) {
        // k stands on main's frame 1 alone, so the advance to frame 2 has already removed it when
        // this action runs. The object can still be used because the tick is not over.
        ASSERT_TRUE(kid->removed());
        kid->gotoAndStop(3);
    });
    run.start();
    kid = run.clip("k");
    run.ticks(1);
    // Frame 3 of the child carries a mark, so a jump that took effect on the removed clip would
    // leave one here.
    EXPECT_TRUE(run.marks.empty());
}

// The rules played out one frame at a time, as a reference for the stage,
// which visits a clip only when it enters a frame that matters. The clip c
// holds a playing child k on its frames spanFirst..spanLast.
struct PlayheadModel {
    int frames = 1, kidFrames = 1;
    int spanFirst = 1, spanLast = 1;
    std::set<int> marked, kidMarked;
    int frame = 1;
    bool playing = true;
    // False until the first enter, so a call of enter(1) plays the start: it runs frame 1's action
    // and creates the child if the span begins there.
    bool kidThere = false;
    int kidFrame = 1;
    Marks marks;

    bool inSpan(int f) const { return spanFirst <= f && f <= spanLast; }
    // Used both for creating the child on frame 1 and for moving it, so both ways of arriving on a
    // marked frame leave a mark.
    void kidEnters(int f) {
        kidFrame = f;
        if (kidMarked.count(f)) marks.push_back("c.k@" + std::to_string(f));
    }
    // True when the move made the child anew.
    bool enter(int f) {
        // Read before kidThere is overwritten, because a new child is made just when it was absent
        // and is now in the span. A move within the span leaves the child's frame alone.
        bool wasThere = kidThere;
        frame = f;
        // The clip's own mark is pushed before the child is touched, which gives the order of
        // parent before children.
        if (marked.count(f)) marks.push_back("c@" + std::to_string(f));
        kidThere = inSpan(f);
        if (kidThere && !wasThere) {
            kidEnters(1);
            return true;
        }
        return false;
    }
    void tick() {
        // A stopped clip or one with a single frame enters nothing, so its action does not repeat.
        // Otherwise the last frame wraps: with 5 frames, frame 5 is followed by 1.
        bool born = playing && frames > 1 && enter(frame == frames ? 1 : frame + 1);
        // A child born in this tick keeps its frame 1 and moves in the next one. It plays on even
        // when the clip holding it is stopped.
        if (kidThere && !born && kidFrames > 1) kidEnters(kidFrame == kidFrames ? 1 : kidFrame + 1);
    }
    void gotoAndPlay(int f) {
        playing = true;
        // A jump to the current frame changes whether the clip plays but enters nothing, so the
        // frame's action does not run again and the child stays as it is.
        if (f != frame) enter(f);
    }
    void gotoAndStop(int f) {
        playing = false;
        if (f != frame) enter(f);
    }
    void nextFrame() {
        playing = false;
        // Stepping stops at the ends and does not wrap, unlike tick. On the last frame nextFrame
        // still halts the clip but runs no action.
        if (frame < frames) enter(frame + 1);
    }
    void prevFrame() {
        playing = false;
        if (frame > 1) enter(frame - 1);
    }
};

// The same random moves go to the model and to a real scene, and the two are compared after each
// move. The first difference ends the test, with the seed and step in the message.
TEST(Tick, PlayheadsAgreeWithOneFrameAtATimeOverRandomRuns) {
    for (unsigned seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        // The generator is seeded with the loop number, so a failing seed gives the same run again
        // with the same standard library.
        std::mt19937 random(seed);
        auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
        PlayheadModel model;
        model.frames = pick(1, 9);
        model.kidFrames = pick(1, 5);
        model.spanFirst = pick(1, model.frames);
        // The lower bound is spanFirst, so the span holds at least one frame and may cover the
        // whole clip.
        model.spanLast = pick(model.spanFirst, model.frames);
        Scene run;
        run.lib.clip("main", 1);
        run.lib.clip("c", model.frames);
        run.lib.clip("kid", model.kidFrames);
        for (int f = 1; f <= model.frames; ++f)
            if (pick(0, 2) == 0) {
                model.marked.insert(f);
                run.lib.action("c", f, "mark");
            }
        for (int f = 1; f <= model.kidFrames; ++f)
            if (pick(0, 2) == 0) {
                model.kidMarked.insert(f);
                run.lib.action("kid", f, "mark");
            }
        run.lib.place("c", "k", "kid", model.spanFirst, model.spanLast);
        // main has one frame, so c is never removed and the reference taken to it after the start
        // holds for the whole run.
        run.lib.place("main", "c", "c", 1, 1);
        // The counterpart of the scene's start: both sides have now run frame 1 and, if the span
        // begins there, made the child.
        model.enter(1);
        run.start();
        rt::Clip& c = *run.clip("c");
        for (int step = 0; step < 200; ++step) {
            int f = pick(1, model.frames);
            // Values 0 to 5 choose one playhead call each and 6 to 9 choose ticking, so about four
            // steps in ten let time pass.
            switch (pick(0, 9)) {
            case 0: model.gotoAndPlay(f); c.gotoAndPlay(f); break;
            case 1: model.gotoAndStop(f); c.gotoAndStop(f); break;
            case 2: model.nextFrame(); c.nextFrame(); break;
            case 3: model.prevFrame(); c.prevFrame(); break;
            case 4: model.playing = true; c.play(); break;
            case 5: model.playing = false; c.stop(); break;
            default: {
                // Up to two full rounds in one step. The model goes frame by frame while the scene
                // gets the whole count in one call, so frames skipped wrongly would show.
                int n = pick(1, 2 * model.frames);
                for (int i = 0; i < n; ++i) model.tick();
                run.ticks(n);
            }
            }
            ASSERT_EQ(c.currentFrame(), model.frame) << "step " << step;
            ASSERT_EQ(c.isPlaying(), model.playing) << "step " << step;
            // The marks are not cleared between steps, so this compares the order of all actions
            // since the start.
            ASSERT_EQ(run.marks, model.marks) << "step " << step;
            // Looked up afresh at each step, because a move may have removed the child or replaced
            // it with a new instance.
            rt::Clip* kid = run.clip("c.k");
            ASSERT_EQ(kid != nullptr, model.kidThere) << "step " << step;
            if (kid) {
                ASSERT_EQ(kid->currentFrame(), model.kidFrame) << "step " << step;
            }
        }
    }
}

// What is shown, as far as the tick decides it: every object on stage with
// its place.
std::string looksOf(rt::DisplayObject& object) {
    // Position along x is enough here, as the tween below runs to 30, 0. Clip frames are left out
    // on purpose of the comparison: a loop that advances without altering anything must give the
    // same text.
    std::string shown = object.path() + "@" + std::to_string(object.transform().x) + ";";
    if (rt::Clip* clip = object.asClip())
        for (const auto& child : clip->children()) shown += looksOf(*child);
    return shown;
}

TEST(Tick, AFrameIsChangedWheneverWhatIsShownChangedAndNotForAStillLoop) {
    Scene run;
    run.lib.clip("main", 1);
    run.lib.clip("still", 4);   // plays round and round, showing nothing new
    run.lib.clip("mover", 6);   // a child tweened on frames 2 to 4, gone on 5 and 6
    run.lib.shape("dot", 2, 2);
    run.lib.place("main", "still", "still", 1, 1);
    run.lib.place("main", "mover", "mover", 1, 1);
    run.lib.place("mover", "dot", "dot", 2, 4).tweenTo = rt::Transform2D{30, 0};
    rt::Stage& stage = run.start();
    rt::runFrame(stage, 0);
    // The comparison starts from the looks after one frame has been run, and what that frame
    // itself reported is ignored.
    std::string before = looksOf(stage.root());
    // Thirty ticks take the six-frame mover round five times, so the dot's arrival, tween and
    // departure each come up repeatedly.
    for (int i = 0; i < 30; ++i) {
        bool changed = rt::runFrame(stage).changed;
        std::string now = looksOf(stage.root());
        SCOPED_TRACE(::testing::Message() << "mover on frame " << run.clip("mover")->currentFrame());
        // Checked in one direction: a visible change has to be reported, while a report without a
        // visible difference is accepted here.
        if (now != before) EXPECT_TRUE(changed) << "a change that would never be drawn";
        before = now;
    }
    run.clip("mover")->stop();
    for (int i = 0; i < 10; ++i) EXPECT_FALSE(rt::runFrame(stage).changed) << "only the still loop plays";
}

// How far ahead the stage can say nothing changes: a host sleeps that long.
TEST(Tick, TicksUntilChangeFindsTheNextActionLooksOrSoundChange) {
    struct Case {
        const char* what;
        std::function<void(fixture::LibraryBuilder&)> build;  // the clip "c", 10 frames, on main
        int from;                                              // c's frame when asked
        // Counted in ticks from the moment of asking, so 1 means the very next tick. Empty means
        // that no change lies ahead however long the stage runs.
        std::optional<std::uint64_t> expected;
    };
    // The dot appears on frame 4, moves up to 6 and is gone on 7, so asking from frame 1 gives 3,
    // and from frame 6 gives 1.
    auto tween = [](fixture::LibraryBuilder& lib) {
        lib.shape("dot", 2, 2);
        lib.place("c", "dot", "dot", 4, 6).tweenTo = rt::Transform2D{9, 0};
    };
    // Ahead, the answer is the distance: action on 8 from 2 gives 6. Behind, it goes round the ten
    // frames: action on 2 from 5 gives 5 to reach 10 and 2 more, so 7. A sound starting on 5 and
    // lasting 3 frames covers 5, 6 and 7, so from 6 its end is met on entering 8, after 2.
    const Case cases[] = {
        {"a loop showing nothing new", [](fixture::LibraryBuilder&) {}, 1, std::nullopt},
        {"an action ahead", [](fixture::LibraryBuilder& lib) { lib.action("c", 8, "mark"); }, 2, 6},
        {"an action behind: round the loop", [](fixture::LibraryBuilder& lib) { lib.action("c", 2, "mark"); }, 5, 7},
        {"a tween ahead", tween, 1, 3},
        {"within the tween: every tick", tween, 4, 1},
        {"past the tween: the child leaves on 7", tween, 6, 1},
        {"a sound starting on 5", [](fixture::LibraryBuilder& lib) { lib.clipDef("c").sound = rt::SoundDef{"s", 5, 3}; }, 1, 4},
        {"the sound ending after 7", [](fixture::LibraryBuilder& lib) { lib.clipDef("c").sound = rt::SoundDef{"s", 5, 3}; }, 6, 2},
        {"a sound on frame 1 coming round", [](fixture::LibraryBuilder& lib) { lib.clipDef("c").sound = rt::SoundDef{"s", 1, 3}; }, 4, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene run;
        run.lib.clip("main", 1);
        run.lib.clip("c", 10);
        run.lib.place("main", "c", "c", 1, 1);
        // Called once "c" exists, since the builders add to that clip.
        c.build(run.lib);
        rt::Stage& stage = run.start();
        run.clip("c")->gotoAndPlay(c.from);
        stage.takeDirty();  // the jump itself
        EXPECT_EQ(stage.ticksUntilChange(), c.expected);
        if (!c.expected) continue;
        // Every tick before it leaves the stage unchanged; that one may not.
        for (std::uint64_t i = 1; i < *c.expected; ++i) EXPECT_FALSE(rt::runFrame(stage).changed) << "tick " << i;
    }
}

// Two ticks pass through frame 2, whose action name has no binding, and reach frame 3. The later
// mark shows that playing went on.
TEST(Tick, UnboundActionNameDoesNothing) {
    Scene run;
    run.lib.clip("main", 3);
    run.lib.action("main", 2, "nobody.binds.this");
    run.lib.action("main", 3, "mark");
    run.start();
    run.ticks(2);
    EXPECT_EQ(run.marks, (Marks{"root@3"}));
}

// Names are resolved when an action runs, not at the start. Frame 1 passes unbound at first; after
// the binding, two more ticks go from 2 to 1 and back to 2, so the action runs once.
TEST(Tick, ActionBoundAfterTheStartRunsFromThenOn) {
    Scene run;
    run.lib.clip("main", 2);
    run.lib.action("main", 1, "late");
    run.start();
    run.ticks(1);
    run.actions.bind("late", [&run](rt::Clip& self, const rt::FrameAction&) {
        run.marks.push_back("late@" + std::to_string(self.currentFrame()));
    });
    run.ticks(2);
    EXPECT_EQ(run.marks, (Marks{"late@1"}));
}

TEST(Tick, RootStartsOnFrameOnePlaying) {
    Scene run;
    run.lib.clip("main", 203);
    run.lib.action("main", 203, "stop");
    run.start();
    EXPECT_EQ(run.root().currentFrame(), 1);
    EXPECT_TRUE(run.root().isPlaying());
    // From frame 1, 202 ticks reach frame 203, and its stop takes effect in the tick that arrives
    // there. The start itself is not counted as a tick.
    run.ticks(202);
    EXPECT_EQ(run.root().currentFrame(), 203);
    EXPECT_FALSE(run.root().isPlaying());
    EXPECT_EQ(run.stage->tickCount(), 202u);
}

// The test adds no symbol, so the start reports the name it could not use and carries on with a
// root that stays on frame 1.
TEST(Tick, PackageWithoutAClipRootRunsEmpty) {
    Scene run("missing");
    run.start();
    EXPECT_NE(run.services.diagnostics.text().find("\"missing\""), std::string::npos);
    run.ticks(2);
    EXPECT_EQ(run.root().currentFrame(), 1);
}

}  // namespace
