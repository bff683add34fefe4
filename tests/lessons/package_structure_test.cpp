// The lesson player's structure in the built default package, checked from
// the definitions themselves, and the start-up checks that refuse a package
// which breaks it.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>

#include "app/subsystems.h"
#include "content/package_loader.h"
#include "lessons/auto_advance.h"
#include "lessons/dialogue_lines.h"
#include "lessons/lessons.h"
#include "lessons/line_table.h"
#include "lessons/narration_tracks.h"
#include "runtime/requirements.h"
#include "runtime/standard_actions.h"
#include "shell/shell.h"
#include "tests/support/default_package.h"

namespace {

// Checks the built lesson package twice over: the first tests read labels, frame actions and
// placements straight from the definitions and compare them with fixed figures, and the last ones
// run the start-up checks on the package. A clip is reached from its instance name on the root,
// through the placement, to the symbol that holds its timeline. All tests share one const library,
// so the broken-package cases alter copies of it. Several figures hold each other up: line numbers
// are frames of the text clip, and they also name the narration labels on the tracks.
const rt::Library& package() { return test_support::defaultPackage(); }

// The placement of a root instance.
const rt::Placement* onRoot(const rt::Library& library, std::string_view name) {
    // Gives the first match, or null when the root symbol or the name is missing. The pointer
    // leads into the library's own children, so it lasts no longer than they do.
    const rt::SymbolDef* root = library.find(library.rootSymbol);
    if (!root) return nullptr;
    for (const rt::Placement& p : root->clip().children)
        if (p.instanceName == name) return &p;
    return nullptr;
}

// Throws on an unknown name instead of returning null, so a misspelt instance fails the test by
// name. The result is the shared definition, not an instance: an edit reaches each placement of
// that symbol.
rt::ClipDef& clipOf(rt::Library& library, std::string_view rootInstance) {
    const rt::Placement* p = onRoot(library, rootInstance);
    if (!p) throw std::runtime_error("no root instance " + std::string(rootInstance));
    return std::get<rt::ClipDef>(library.symbols.at(p->symbol).body);
}
// The cast only reuses the lookup above. The clip is handed back const, and the other overload
// must stay free of writes because the shared package passes through here.
const rt::ClipDef& clipOf(const rt::Library& library, std::string_view rootInstance) {
    return clipOf(const_cast<rt::Library&>(library), rootInstance);
}

// The frames come in the order the actions are iterated. Callers need them ascending, since they
// slice off the first three and last two and run a binary search over them.
std::vector<int> cueFrames(const rt::ClipDef& track) {
    std::vector<int> cues;
    for (const auto& [frame, action] : track.actions)
        if (action.name == lessons::kCueAction) cues.push_back(frame);
    return cues;
}

TEST(LessonPackage, TxtconHoldsTheLineTable) {
    const rt::ClipDef& txtcon = clipOf(package(), lessons::kLinesPath);
    EXPECT_EQ(txtcon.frameCount, 280);
    // The whole map is compared, so an extra label fails as well as a moved one. Lesson 1 has no
    // label: its lines run from frame 1 to 36, and "l2" stands on 37.
    const std::map<std::string, int> labels{{"l2", 37},  {"l3", 71},  {"l4", 90},  {"l5", 116}, {"l6", 141},
                                            {"l7", 188}, {"l8", 215}, {"l9", 233}, {"l10", 254}};
    EXPECT_EQ(txtcon.labels, labels);

    std::map<std::string, int> shown;
    for (int k = 1; k <= 280; ++k) {
        SCOPED_TRACE("line " + std::to_string(k));
        // Asserted, not expected, because the at() that follows would throw on a missing frame.
        ASSERT_TRUE(txtcon.actions.count(k));
        const rt::FrameAction& action = txtcon.actions.at(k);
        EXPECT_EQ(action.name, lessons::kLineAction);
        ASSERT_TRUE(action.args.count("speaker"));
        const std::string& speaker = action.args.at("speaker");
        EXPECT_TRUE(lessons::speakerBelongsToLesson(speaker, lessons::lessonOfLine(k))) << speaker;
        // The tally ties speakers to lesson lengths: l1man1 with 16 and l1man2 with 20 make the 36
        // lines before "l2", and all twenty counts add up to 280.
        ++shown[speaker];
    }
    // Lines per speaker; "nophoto" opens lessons 8 and 9.
    const std::map<std::string, int> counts{
        {"l1man1", 16},   {"l1man2", 20},   {"l2man1", 13},  {"l2man2", 21},   {"l3woman1", 7},
        {"l3man1", 12},   {"l4woman1", 11}, {"l4man1", 15},  {"l5woman1", 12}, {"l5man1", 13},
        {"l6man1", 23},   {"l6man2", 24},   {"l7man1", 14},  {"l7man2", 13},   {"nophoto", 2},
        {"l8woman1", 8},  {"l8man1", 9},    {"l9man1", 20},  {"l10man1", 12},  {"l10man2", 15},
    };
    EXPECT_EQ(shown, counts);
}

TEST(LessonPackage, PersonsHasEverySpeakerLabelAndStandsStill) {
    const rt::ClipDef& persons = clipOf(package(), lessons::kSpeakersPath);
    // The size rules out extra labels, which the loop below would not notice. Twenty is also the
    // number of speakers counted in the line table.
    EXPECT_EQ(persons.labels.size(), 20u);
    for (std::string_view label : lessons::kSpeakerLabels) EXPECT_TRUE(persons.labels.count(std::string(label))) << label;
    EXPECT_TRUE(persons.actions.empty());
    // The result can be used without a null test, as clipOf has already thrown if the instance is
    // missing.
    EXPECT_TRUE(onRoot(package(), lessons::kSpeakersPath)->createdStopped);
    // "nophoto" shows no picture: no portrait stands on its frame.
    int nophoto = persons.labels.at("nophoto");
    // A placement covers firstFrame to lastFrame, both included. The rfind from position 0 is a
    // prefix test, so other artwork may stand on the frame.
    for (const rt::Placement& p : persons.children)
        EXPECT_FALSE(p.firstFrame <= nophoto && nophoto <= p.lastFrame && p.symbol.rfind("portrait_", 0) == 0)
            << p.symbol;
}

TEST(LessonPackage, TracksKeepEveryCueRuleAndFigure) {
    const std::map<std::string_view, std::vector<int>> firstThree{
        {lessons::kTrackNames[0], {155, 338, 542}}, {lessons::kTrackNames[1], {171, 416, 810}},
        {lessons::kTrackNames[2], {252, 367, 685}}, {lessons::kTrackNames[3], {335, 581, 778}}};
    const std::map<std::string_view, std::vector<int>> lastTwo{
        {lessons::kTrackNames[0], {19392, 19554}}, {lessons::kTrackNames[1], {19379, 19595}},
        {lessons::kTrackNames[2], {18774, 19046}}, {lessons::kTrackNames[3], {10367, 10592}}};
    // These add up to 284, four more than the 280 lines: each of the four tracks has one segment
    // without a line.
    const std::map<std::string_view, std::size_t> counts{{lessons::kTrackNames[0], 81}, {lessons::kTrackNames[1], 87}, {lessons::kTrackNames[2], 73}, {lessons::kTrackNames[3], 43}};

    for (const lessons::TrackLines& carried : lessons::kTrackLines) {
        const std::string name(carried.name);
        SCOPED_TRACE(name);
        const rt::ClipDef& track = clipOf(package(), name);
        ASSERT_TRUE(track.actions.count(1));
        EXPECT_EQ(track.actions.at(1).name, lessons::kTrackRestAction);

        std::vector<int> cues = cueFrames(track);
        // Must stop the test on a wrong count, because the slices below step three from the start
        // and two from the end.
        ASSERT_EQ(cues.size(), counts.at(name));
        EXPECT_EQ(std::vector<int>(cues.begin(), cues.begin() + 3), firstThree.at(name));
        EXPECT_EQ(std::vector<int>(cues.end() - 2, cues.end()), lastTwo.at(name));
        // Bounds the distance between neighbouring cues at both ends. In the first track 155 to
        // 338 is 183 frames, within 108..519.
        for (std::size_t i = 1; i < cues.size(); ++i) {
            EXPECT_GE(cues[i] - cues[i - 1], 108) << "after cue " << cues[i - 1];
            EXPECT_LE(cues[i] - cues[i - 1], 519) << "after cue " << cues[i - 1];
        }
        EXPECT_GE(track.frameCount, cues.back());
        // Only frame 1 and the cue frames carry actions.
        EXPECT_EQ(track.actions.size(), cues.size() + 1);

        // Exactly the track's own labels, each in a segment of its own, in
        // line order; one segment stays spare.
        EXPECT_EQ(track.labels.size(), static_cast<std::size_t>(carried.lines.count()));
        std::set<int> segments;
        int previousSegment = -1;
        for (int k = carried.lines.first; k <= carried.lines.last; ++k) {
            auto it = track.labels.find(lessons::narrationLabel(k));
            ASSERT_NE(it, track.labels.end()) << "s" << k;
            int frame = it->second;
            EXPECT_GT(frame, 1);
            EXPECT_FALSE(track.actions.count(frame)) << "s" << k << " on an action frame";
            // A segment is numbered by the first cue at or after the label. With cues at 155 and
            // 338, frame 2 gives segment 0 and frame 160 gives 1. A label after the last cue gives
            // cues.size(), which the next check refuses.
            int segment = static_cast<int>(std::lower_bound(cues.begin(), cues.end(), frame) - cues.begin());
            EXPECT_LT(segment, static_cast<int>(cues.size()));
            // Strictly greater, so two lines can neither share a segment nor swap order. Starting
            // from -1 lets the first line take segment 0.
            EXPECT_GT(segment, previousSegment) << "s" << k;
            previousSegment = segment;
            segments.insert(segment);
        }
        EXPECT_EQ(segments.size() + 1, cues.size());

        // The recording is laid along the frames from the start.
        ASSERT_TRUE(track.sound.has_value());
        EXPECT_EQ(track.sound->startFrame, 1);
        EXPECT_GE(track.sound->frameCount, cues.back());
        std::ifstream file(track.sound->file, std::ios::binary);
        // Zero-filled so that a file that cannot be opened or is too short fails the comparison
        // below. The array has no terminator, hence the explicit length there.
        char magic[4] = {};
        file.read(magic, 4);
        EXPECT_EQ(std::string(magic, 4), "OggS");
    }

    // mysound replays line 1 from frame 3: "s1" on 2 or 3, and nothing else
    // happens before the first cue.
    const rt::ClipDef& mysound = clipOf(package(), lessons::kTrackNames[0]);
    int s1 = mysound.labels.at("s1");
    EXPECT_TRUE(s1 == 2 || s1 == 3);
    for (const auto& [label, frame] : mysound.labels)
        if (label != "s1") {
            // 155 is this track's first cue, so "s1" is the sole label in the first segment.
            EXPECT_GT(frame, 155) << label;
        }
}

TEST(LessonPackage, TimerrHoldsOneDelayOverAllItsSettings) {
    const rt::Placement* placed = onRoot(package(), lessons::kDelaySettingPath);
    ASSERT_NE(placed, nullptr);
    EXPECT_TRUE(placed->createdStopped);
    const rt::ClipDef& timerr = clipOf(package(), lessons::kDelaySettingPath);
    EXPECT_TRUE(timerr.actions.empty());
    std::set<int> labelled;
    for (const char* t : {"t1", "t2", "t3", "t4"}) {
        ASSERT_TRUE(timerr.labels.count(t)) << t;
        labelled.insert(timerr.labels.at(t));
    }
    // With fewer labels than frames, at least one frame must be free of labels, wherever the
    // labels stand.
    EXPECT_LT(static_cast<int>(timerr.labels.size()), timerr.frameCount) << "a frame without a setting";

    int placements = 0;
    const rt::SymbolDef* delay = nullptr;
    // A single placement over the full length keeps the same delay clip while timerr moves between
    // settings. Two placements that split the frames would make a new instance at the join.
    for (const rt::Placement& p : timerr.children) {
        if (p.instanceName != lessons::kDelayName) continue;
        ++placements;
        EXPECT_EQ(p.firstFrame, 1);
        EXPECT_EQ(p.lastFrame, timerr.frameCount);
        delay = package().find(p.symbol);
    }
    EXPECT_EQ(placements, 1);
    ASSERT_NE(delay, nullptr);

    const rt::ClipDef& delaytime = delay->clip();
    EXPECT_GE(delaytime.frameCount, 385);
    // Only frames and action names are compared. The views point into the package's own strings,
    // which outlive this map.
    std::map<int, std::string_view> actions;
    for (const auto& [frame, action] : delaytime.actions) actions[frame] = action.name;
    const std::map<int, std::string_view> expected{{1, lessons::kDelayRestAction},  {25, lessons::kDelayEndAction},
                                              {97, lessons::kDelayEndAction},  {215, lessons::kDelayEndAction},
                                              {385, lessons::kDelayEndAction}};
    EXPECT_EQ(actions, expected);
    for (const lessons::DelayStretch& stretch : lessons::kDelayStretches) {
        ASSERT_TRUE(delaytime.labels.count(std::string(stretch.label)));
        int frame = delaytime.labels.at(std::string(stretch.label));
        // Each label must lie inside its own stretch between end frames. For "t2" that is 26..96,
        // after the end at 25 and before the one at 97.
        EXPECT_GE(frame, stretch.firstLabelFrame) << stretch.label;
        EXPECT_LE(frame, stretch.lastLabelFrame) << stretch.label;
    }
}

// --- the start-up checks ---------------------------------------------------------

rt::ErrorList checkAll(const rt::Library& library) {
    // Registry and requirements are made afresh for each call, so nothing carries over between
    // cases. Both must be filled before check, which compares the library with the actions bound
    // here.
    rt::ActionRegistry actions;
    rt::Requirements needs;
    rt::bindStandardActions(actions);
    app::installSubsystems(actions, needs, shell::Settings{"https://a.example/", "https://b.example/"});
    return needs.check(library, actions);
}

TEST(LessonPackage, PassesTheStartUpChecks) {
    rt::ErrorList faults = checkAll(package());
    EXPECT_TRUE(faults.empty()) << faults.joined();
}

TEST(LessonPackage, StartUpChecksNameWhatABrokenPackageLacks) {
    using Break = std::function<void(rt::Library&)>;
    struct Case {
        const char* what;
        Break breakIt;
        // A fragment of the expected message, not the whole text, so a case may leave out details
        // such as the exact frame.
        std::string expected;
    };
    auto clip = [](rt::Library& l, std::string_view name) -> rt::ClipDef& { return clipOf(l, name); };
    const std::vector<Case> cases{
        {"a narration label missing", [&](rt::Library& l) { clip(l, lessons::kTrackNames[0]).labels.erase("s44"); },
         "clip \"mysound\" has no label \"s44\""},
        {"a narration label on a cue frame",
         [&](rt::Library& l) { clip(l, lessons::kTrackNames[1]).labels["s100"] = cueFrames(clip(l, lessons::kTrackNames[1]))[18]; },
         "clip \"mysound2\": label \"s100\" on frame"},
        {"a label on the rest frame", [&](rt::Library& l) { clip(l, lessons::kTrackNames[2]).labels["s167"] = 1; },
         "label \"s167\" on frame 1"},
        {"two lines in one segment",
         [&](rt::Library& l) {
             // One frame further on, the next cue is still the same, so both lines fall into one
             // segment.
             auto& t = clip(l, lessons::kTrackNames[3]);
             t.labels["s250"] = t.labels["s249"] + 1;
         },
         "label \"s250\" on frame"},
        {"a cue frame too many",
         [&](rt::Library& l) { clip(l, lessons::kTrackNames[0]).actions[19500] = rt::FrameAction{std::string(lessons::kCueAction), {}}; },
         "clip \"mysound\" has 82 cue frames, needs 81"},
        {"a fixed cue frame moved",
         [&](rt::Library& l) {
             // Moving the cue from 416 to 420 keeps the count at 87, so the cue count cannot give
             // this fault away and the fixed frame has to be checked itself.
             auto& t = clip(l, lessons::kTrackNames[1]);
             t.actions.erase(416);
             t.actions[420] = rt::FrameAction{std::string(lessons::kCueAction), {}};
         },
         "\"mysound2\" has no action \"lessons.cue\" on frame 416"},
        {"a track too short", [&](rt::Library& l) { clip(l, lessons::kTrackNames[2]).frameCount = 19000; },
         "clip \"mysound3\" has 19000 frames, needs 19046"},
        {"s1 after frame 3", [&](rt::Library& l) { clip(l, lessons::kTrackNames[0]).labels["s1"] = 4; },
         "label \"s1\" on frame 4, needs it within 2..3"},
        {"a lesson label moved", [&](rt::Library& l) { clip(l, lessons::kLinesPath).labels["l3"] = 72; },
         "label \"l3\" on frame 72, needs frame 71"},
        {"a speaker label missing", [&](rt::Library& l) { clip(l, lessons::kSpeakersPath).labels.erase("l5man1"); },
         "clip \"persons\" has no label \"l5man1\""},
        {"a speaker of another lesson",
         [&](rt::Library& l) { clip(l, lessons::kLinesPath).actions[40].args["speaker"] = "l1man1"; },
         "line 40 of \"txtcon\": speaker \"l1man1\" is not of lesson 2"},
        {"a line without its speaker", [&](rt::Library& l) { clip(l, lessons::kLinesPath).actions[7].args.clear(); },
         "line 7 of \"txtcon\" has no \"speaker\""},
        {"timerr with a setting on every frame",
         [&](rt::Library& l) {
             auto& t = clip(l, lessons::kDelaySettingPath);
             for (int f = 1; f <= t.frameCount; ++f)
                 if (std::none_of(t.labels.begin(), t.labels.end(), [&](auto& kv) { return kv.second == f; }))
                     t.labels["x" + std::to_string(f)] = f;
         },
         "clip \"timerr\" has no frame without a label"},
        {"delaytime made anew on a frame of timerr",
         [&](rt::Library& l) {
             auto& t = clip(l, lessons::kDelaySettingPath);
             for (auto& p : t.children)
                 if (p.instanceName == lessons::kDelayName) {
                     // Copied while p is still valid. The original then ends on frame 2 and the
                     // copy starts on 3, leaving no gap but making two instances.
                     rt::Placement second = p;
                     p.lastFrame = 2;
                     second.firstFrame = 3;
                     t.children.push_back(second);
                     // Needed straight after push_back, which may invalidate the iterators of the
                     // running loop.
                     break;
                 }
         },
         "\"timerr.delaytime\" must be one instance"},
        {"timerr not created stopped",
         [&](rt::Library& l) {
             // Being created stopped belongs to the placement, not to the clip definition, so this
             // case edits the root's children instead of using the clip helper.
             auto& root = std::get<rt::ClipDef>(l.symbols.at(l.rootSymbol).body);
             for (auto& p : root.children)
                 if (p.instanceName == lessons::kDelaySettingPath) p.createdStopped = false;
         },
         "\"timerr\" is not created stopped"},
        {"a delay label on its end frame",
         [&](rt::Library& l) {
             // The delay clip is not on the root, so it is reached through timerr's children and
             // then its symbol. Frame 97 is itself an end frame, one past the last allowed for
             // "t2".
             auto& t = clip(l, lessons::kDelaySettingPath);
             for (auto& p : t.children)
                 if (p.instanceName == lessons::kDelayName)
                     std::get<rt::ClipDef>(l.symbols.at(p.symbol).body).labels["t2"] = 97;
         },
         "label \"t2\" on frame 97, needs it within 26..96"},
        {"a delay end frame without its action",
         [&](rt::Library& l) {
             auto& t = clip(l, lessons::kDelaySettingPath);
             for (auto& p : t.children)
                 if (p.instanceName == lessons::kDelayName) std::get<rt::ClipDef>(l.symbols.at(p.symbol).body).actions.erase(215);
         },
         "has no action \"lessons.delayEnd\" on frame 215"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new copy for each case, so one break cannot hide or cause another's fault and the
        // shared package stays whole for the other tests.
        rt::Library broken = package();
        c.breakIt(broken);
        std::string faults = checkAll(broken).joined();
        // A search, not an equality: one break may raise further faults, and only the named one
        // has to be among them.
        EXPECT_NE(faults.find(c.expected), std::string::npos) << faults;
    }
}

}  // namespace
