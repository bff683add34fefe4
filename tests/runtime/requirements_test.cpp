// The start-up checks: each unmet need gives one message that names the
// path and the frame or label; so does every unbound action name.

#include <gtest/gtest.h>

#include "fixture.h"
#include "runtime/requirements.h"

namespace {

// Builds the library that the tests here check against, returned by value so that one test's
// additions cannot reach another. The frame numbers, labels and spans below reappear in the
// expected messages, so changing one means changing the cases that quote it. Paths in the needs
// follow instance names from the root, such as "timerr.delaytime", while clips, actions and labels
// are added under symbol names.
fixture::LibraryBuilder course() {
    fixture::LibraryBuilder lib;
    lib.clip("main", 203);
    lib.action("main", 203, "stop");
    lib.clip("timer", 5);
    lib.clip("delay", 385);
    // The cases turn on these frames: t2 on 26 meets a range of 26..96, so the lower bound is
    // inclusive, while t1 on 2 falls one short of 3..24.
    lib.clipDef("delay").labels = {{"t1", 2}, {"t2", 26}};
    lib.clip("lines", 279);
    lib.clipDef("lines").labels = {{"l2", 37}, {"l3", 71}};
    lib.clip("track", 200);
    // Added before the action on frame 1, yet reported after it: the messages follow frame order,
    // not the order of these calls.
    lib.action("track", 155, "lessons.cue");
    lib.action("track", 1, "stop");
    lib.shape("square");
    lib.button("btn", "square");
    lib.place("main", "timerr", "timer", 1, 203);
    lib.place("timer", "delaytime", "delay", 1, 5);
    lib.place("main", "txtcon", "lines", 1, 203);
    // The flag belongs to the placement, not the symbol: mysound and mysound2 share "track", and
    // only the first meets createdStopped.
    lib.place("main", "mysound", "track", 1, 203).createdStopped = true;
    lib.place("main", "mysound2", "track", 1, 203);
    // Present from frame 4 on, so a span of 4..203 is met and one of 1..203 is not, though the
    // instance exists in both cases.
    lib.place("main", "quizee", "btn", 4, 203);
    return lib;
}

TEST(Requirements, EachUnmetNeedSaysWhatAndWhere) {
    // A need is a callback that records one or more requirements; messages is the complete
    // expected result, compared in order, so an extra message fails the case too.
    struct Case {
        const char* name;
        std::function<void(rt::Requirements&)> need;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"all met",
         [](rt::Requirements& r) {
             r.instance("timerr.delaytime");
             r.instance("quizee", rt::SymbolKind::Button);
             r.instanceSpan("quizee", 4, 203);
             r.label("timerr.delaytime", "t2");
             r.labelWithin("timerr.delaytime", "t2", 26, 96);
             r.labelOnFrame("txtcon", "l3", 71);
             // An empty path means the root clip, which messages call "root". A minimum equal to
             // the clip's 203 frames is met.
             r.minFrames("", 203);
             r.exactFrames("txtcon", 279);
             r.actionOnFrame("mysound", 155, "lessons.cue");
             r.createdStopped("mysound");
         },
         {}},
        {"missing instance", [](rt::Requirements& r) { r.instance("timerr.delaytme"); },
         {"content: \"timerr.delaytme\": no such instance"}},
        {"missing parent", [](rt::Requirements& r) { r.label("timer.delaytime", "t1"); },
         {"content: \"timer.delaytime\": no such instance"}},
        {"wrong kind", [](rt::Requirements& r) { r.instance("quizee"); },
         {"content: \"quizee\" is a button, needs a clip"}},
        {"span not covered", [](rt::Requirements& r) { r.instanceSpan("quizee", 1, 203); },
         {"content: \"quizee\" is not one instance on frames 1..203 of its parent"}},
        {"missing label", [](rt::Requirements& r) { r.label("txtcon", "l7"); },
         {"content: clip \"txtcon\" has no label \"l7\""}},
        {"label outside its range", [](rt::Requirements& r) { r.labelWithin("timerr.delaytime", "t1", 3, 24); },
         {"content: clip \"timerr.delaytime\" has label \"t1\" on frame 2, needs it within 3..24"}},
        {"label on another frame", [](rt::Requirements& r) { r.labelOnFrame("txtcon", "l2", 36); },
         {"content: clip \"txtcon\" has label \"l2\" on frame 37, needs frame 36"}},
        {"too few frames", [](rt::Requirements& r) { r.minFrames("txtcon", 280); },
         {"content: clip \"txtcon\" has 279 frames, needs 280"}},
        {"not exactly", [](rt::Requirements& r) { r.exactFrames("", 204); },
         {"content: clip \"root\" has 203 frames, needs exactly 204"}},
        {"action missing", [](rt::Requirements& r) { r.actionOnFrame("mysound", 154, "lessons.cue"); },
         {"content: clip \"mysound\" has no action \"lessons.cue\" on frame 154"}},
        {"another action there", [](rt::Requirements& r) { r.actionOnFrame("mysound", 1, "lessons.trackRest"); },
         {"content: clip \"mysound\" has action \"stop\" on frame 1, needs \"lessons.trackRest\""}},
        {"not created stopped", [](rt::Requirements& r) { r.createdStopped("mysound2"); },
         {"content: \"mysound2\" is not created stopped"}},
        {"every fault at once",
         [](rt::Requirements& r) {
             // Three independent faults give three messages in the order the needs were stated, so
             // the check does not stop at the first one.
             r.instance("nope");
             r.label("txtcon", "l7");
             r.minFrames("txtcon", 280);
         },
         {"content: \"nope\": no such instance", "content: clip \"txtcon\" has no label \"l7\"",
          "content: clip \"txtcon\" has 279 frames, needs 280"}},
    };
    fixture::LibraryBuilder lib = course();
    rt::ActionRegistry actions;
    rt::bindStandardActions(actions);
    // With "stop" bound by the standard actions and the cue bound here, the library adds no
    // unbound-action messages of its own, and each case sees just what its needs cause.
    actions.bind("lessons.cue", [](rt::Clip&, const rt::FrameAction&) {});
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Fresh for each case, since needs pile up in the object; the library and the registry are
        // shared because the check leaves them as they were for the next case.
        rt::Requirements needs;
        k.need(needs);
        EXPECT_EQ(needs.check(lib.library, actions).messages, k.messages);
    }
}

TEST(Requirements, EveryUnboundActionNameIsReportedWithSymbolAndFrame) {
    fixture::LibraryBuilder lib = course();
    rt::ActionRegistry actions;
    rt::Requirements none;
    // With no needs stated the action names are still checked. They are reported by symbol, not by
    // instance: "track" is placed twice but its two actions appear once each.
    EXPECT_EQ(none.check(lib.library, actions).messages,
              (std::vector<std::string>{
                  "content: action \"stop\" on frame 203 of \"main\" is not bound",
                  "content: action \"stop\" on frame 1 of \"track\" is not bound",
                  "content: action \"lessons.cue\" on frame 155 of \"track\" is not bound",
              }));
    rt::bindStandardActions(actions);
    // The same empty needs object is checked again and gives one message, not four, so results do
    // not build up between calls.
    EXPECT_EQ(none.check(lib.library, actions).messages,
              (std::vector<std::string>{"content: action \"lessons.cue\" on frame 155 of \"track\" is not bound"}));
}

// Names come from the package: one with a line break or a quote in it
// still gives one line, as the loader's messages do.
TEST(Requirements, NamesInMessagesAreEscaped) {
    fixture::LibraryBuilder lib = course();
    lib.action("main", 2, "odd\n\"name\"\x01");
    rt::ActionRegistry actions;
    rt::bindStandardActions(actions);
    rt::Requirements needs;
    needs.instance("time\rrr.delay\\time");
    // The unmet need comes first, then the unbound names, with frame 2 of "main" ahead of "track".
    // The cue is in the list because just the standard actions are bound here.
    EXPECT_EQ(needs.check(lib.library, actions).messages,
              (std::vector<std::string>{
                  "content: \"time\\rrr.delay\\\\time\": no such instance",
                  "content: action \"odd\\n\\\"name\\\"\\u0001\" on frame 2 of \"main\" is not bound",
                  "content: action \"lessons.cue\" on frame 155 of \"track\" is not bound",
              }));
}

}  // namespace
