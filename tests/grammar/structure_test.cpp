// The start-up checks that refuse a package whose grammar section is broken,
// and the close control's rule for part buttons beside partg, which the
// default package does not hold.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>

#include "content/package_loader.h"
#include "grammar/grammar.h"
#include "grammar/narration_clips.h"
#include "grammar/part_button.h"
#include "grammar/part_stage.h"
#include "grammar/section.h"
#include "grammar/slide_deck.h"
#include "runtime/clip.h"
#include "runtime/headless/headless_services.h"
#include "runtime/requirements.h"
#include "runtime/stage.h"
#include "runtime/standard_actions.h"
#include "tests/support/default_package.h"

namespace {

using namespace grammar;

// Handed out as const, so a test that wants to damage the package has to copy it first.
const rt::Library& package() { return test_support::defaultPackage(); }

// The grammar section's findings only: other subsystems are not installed,
// so their action names count as unbound and are left out.
std::set<std::string> grammarFaults(const rt::Library& library) {
    // Runs the real install into a fresh registry and requirement list, then checks the library
    // against both, so no state passes from one call to the next. The set merges repeated messages
    // and makes their order irrelevant to the comparisons.
    rt::ActionRegistry actions;
    rt::Requirements needs;
    rt::bindStandardActions(actions);
    grammar::install(actions, needs);
    std::set<std::string> faults;
    // The filter goes by wording alone, so no case in this file can expect a message that says an
    // action is not bound.
    for (const std::string& message : needs.check(library, actions).messages)
        if (message.find("is not bound") == std::string::npos) faults.insert(message);
    return faults;
}

// The placement at a dotted path, followed from the root.
rt::Placement& placementAt(rt::Library& library, std::string_view path) {
    // Each step finds a placement by instance name in the current clip, then moves to the symbol
    // it places.
    rt::SymbolDef* symbol = &library.symbols.at(library.rootSymbol);
    rt::Placement* found = nullptr;
    std::size_t begin = 0;
    // For "grammar.grammer", 15 characters long, the first dot is at 7 and begin becomes 8; the
    // second search finds no dot, so the name runs to 15, begin becomes 16 and the loop ends.
    while (begin <= path.size()) {
        // With no further dot, find returns npos, the largest value of its type, and min turns
        // that into the end of the path.
        const std::size_t dot = std::min(path.find('.', begin), path.size());
        const std::string_view name = path.substr(begin, dot - begin);
        // Cleared on each level; otherwise a name missing lower down would pass as the placement
        // found one level above.
        found = nullptr;
        // std::get throws when the symbol is not a clip, so a path cannot lead through a button.
        // If two children share a name, the first one counts.
        for (rt::Placement& p : std::get<rt::ClipDef>(symbol->body).children)
            if (p.instanceName == name) {
                found = &p;
                break;
            }
        if (!found) throw std::runtime_error("no instance at " + std::string(path));
        symbol = &library.symbols.at(found->symbol);
        begin = dot + 1;
    }
    // The reference points into the parent's list of children, so adding or erasing children there
    // can leave it dangling.
    return *found;
}
// This is the symbol's definition, not one instance: an edit reaches every placement of the same
// symbol.
rt::ClipDef& clipAt(rt::Library& library, std::string_view path) {
    return std::get<rt::ClipDef>(library.symbols.at(placementAt(library, path).symbol).body);
}
std::string narrationAt(std::string_view clip) { return narrationPath(clip); }
std::string deckOne() { return deckPath(kPartOneStage); }

// Also the baseline for the breakages below: as the untouched package yields no fault, a fault
// found there comes from the edit.
TEST(GrammarStructure, TheDefaultPackagePassesTheChecks) {
    EXPECT_EQ(grammarFaults(package()), std::set<std::string>{});
}

// One deliberate edit and the fault it must raise. The edit gets a private copy of the package and
// may change it freely.
struct Breakage {
    const char* what;
    std::function<void(rt::Library&)> apply;
    const char* message;  // a fault the checks then report, in part
};

const Breakage kBreakages[] = {
    {"a part label missing", [](rt::Library& l) { clipAt(l, kPartButtonPath).labels.erase("g3"); },
     "clip \"grammar.grammer.partg\" has no label \"g3\""},
    {"the open label a frame early",
     [](rt::Library& l) { clipAt(l, kPartButtonPath).labels["g2"] = 149; },
     "has label \"g2\" on frame 149, needs frame 150"},
    {"an action on the part button's intro",
     [](rt::Library& l) { clipAt(l, kPartButtonPath).actions[70] = {"grammar.partRest", {}}; },
     "has action \"grammar.partRest\" on frame 70, which carries none"},
    {"stageg1 closing on frame 12",
     [](rt::Library& l) {
         // The action moves from 13 to 12. The auto& makes the edit land in the library instead of
         // a copy, and at(13) throws if the package has no action there, so the case cannot pass
         // over an edit that did nothing.
         auto& actions = clipAt(l, stagePath(kPartOneStage)).actions;
         actions[12] = actions.at(13);
         actions.erase(13);
     },
     "clip \"grammar.grammer.stageg.stageg1\" has no action \"grammar.stageClosing\" on frame 13"},
    {"the face button a clip", [](rt::Library& l) {
         // Kind and body change together so that the symbol stays consistent; the placement itself
         // is left as it was.
         const std::string symbol = placementAt(l, kFaceButtonPath).symbol;
         l.symbols.at(symbol).kind = rt::SymbolKind::Clip;
         l.symbols.at(symbol).body = rt::ClipDef{};
     },
     "\"grammar.grammer.partg.but6.button_6\" is a clip, needs a button"},
    {"the exit leaving before the holder's rest",
     [](rt::Library& l) { placementAt(l, kExitPath).lastFrame = 50; },
     "\"grammar.grammer.exitholder.exitg\" is not one instance on frames 43..52"},
    {"the part button placed twice",
     [](rt::Library& l) {
         // The copy is taken before the first placement is cut, so it keeps the original last
         // frame. The first ends on 100 and the second takes over on 101: no gap, yet two
         // instances.
         rt::ClipDef& grammer = clipAt(l, kSectionPath);
         rt::Placement second = placementAt(l, kPartButtonPath);
         placementAt(l, kPartButtonPath).lastFrame = 100;
         second.firstFrame = 101;
         grammer.children.push_back(second);
     },
     "\"grammar.grammer.partg\" is placed 2 times in \"grammar.grammer\", needs one instance"},
    {"a deck a slide short", [](rt::Library& l) { clipAt(l, deckPath(kPartStages[2])).frameCount = 7; },
     "clip \"grammar.grammer.stageg.stageg3.gramar3\" has 7 frames, needs exactly 8"},
    {"the previous-slide control missing",
     [](rt::Library& l) {
         auto& children = clipAt(l, deckOne()).children;
         std::erase_if(children, [](const rt::Placement& p) { return p.instanceName == kPreviousControl; });
     },
     "\"grammar.grammer.stageg.stageg1.gramar1.Prevgarmar6\": no such instance"},
    {"the next-slide control made anew on each slide",
     [](rt::Library& l) {
         // Same split as for the part button: the control covers 2..2 and then 3 onwards, so every
         // slide still shows one. The push_back comes last because it may move the children and
         // invalidate next.
         rt::ClipDef& deck = clipAt(l, deckOne());
         rt::Placement& next = placementAt(l, deckOne() + "." + std::string(kNextControl));
         rt::Placement rest = next;
         next.lastFrame = 2;
         rest.firstFrame = 3;
         deck.children.push_back(rest);
     },
     "\"grammar.grammer.stageg.stageg1.gramar1.nextgarmar6\" is not one instance on frames 2..14"},
    {"a turn frame moved",
     [](rt::Library& l) {
         auto& actions = clipAt(l, narrationAt("l1")).actions;
         actions[11804] = actions.at(11803);
         actions.erase(11803);
     },
     "clip \"grammar.Gsoundg.l1\" has no action \"grammar.turn\" on frame 11803"},
    {"a segment label on a turn frame",
     [](rt::Library& l) { clipAt(l, narrationAt("l3")).labels["l2"] = 4298; },
     "clip \"grammar.Gsoundg.l3\" has label \"l2\" on frame 4298, which carries an action"},
    {"a segment label in the segment before its own",
     [](rt::Library& l) { clipAt(l, narrationAt("l4p2")).labels["l3"] = 8000; },
     "has label \"l3\" on frame 8000, needs it within 8031..13862"},
    {"a segment label missing", [](rt::Library& l) { clipAt(l, narrationAt("l4p1")).labels.erase("l2"); },
     "clip \"grammar.Gsoundg.l4p1\" has no label \"l2\""},
    {"a narration clip cut before its final frame",
     [](rt::Library& l) { clipAt(l, narrationAt("l4p2")).frameCount = 19000; },
     "clip \"grammar.Gsoundg.l4p2\" has 19000 frames, needs 19450"},
    {"the narration holder with an action",
     [](rt::Library& l) { clipAt(l, kNarrationHolderPath).actions[1] = {"stop", {}}; },
     "clip \"grammar.Gsoundg\" has action \"stop\" on frame 1, which carries none"},
    {"the hover animation without its out label",
     [](rt::Library& l) { clipAt(l, kFaceHoverPath).labels.erase("b42"); },
     "clip \"grammar.grammer.partg.but6.bu6\" has no label \"b42\""},
};

TEST(GrammarStructure, TheChecksRefuseABrokenSection) {
    for (const Breakage& b : kBreakages) {
        SCOPED_TRACE(b.what);
        // A new copy for each case, so that damage does not add up from one to the next.
        rt::Library broken = package();
        b.apply(broken);
        const std::set<std::string> faults = grammarFaults(broken);
        // One match is enough: an edit may break several rules, and the further faults are
        // allowed.
        const bool found = std::any_of(faults.begin(), faults.end(),
                                       [&](const std::string& f) { return f.find(b.message) != std::string::npos; });
        std::string all;
        for (const std::string& f : faults) all += f + "\n";
        EXPECT_TRUE(found) << "expected a fault with: " << b.message << "\ngot:\n" << all;
    }
}

// A part menu of several part buttons: closing part 1 closes each other one
// that rests open, and passes over those that do not or are not there.
TEST(GrammarPartMenu, ClosingAPartClosesTheOtherOpenParts) {
    rt::Library library;
    library.rootSymbol = "main";
    // Callers fill in the returned definition before they add the next clip.
    auto addClip = [&](const std::string& name, int frames) -> rt::ClipDef& {
        rt::SymbolDef& s = library.symbols[name];
        s.name = name;
        s.kind = rt::SymbolKind::Clip;
        s.body = rt::ClipDef{};
        std::get<rt::ClipDef>(s.body).frameCount = frames;
        return std::get<rt::ClipDef>(s.body);
    };
    auto placed = [](const std::string& name, const std::string& symbol) {
        rt::Placement p;
        p.instanceName = name;
        p.symbol = symbol;
        p.createdStopped = true;
        return p;
    };
    // The clip has the three labels but no actions, so nothing in its own timeline interferes with
    // what closePart does.
    rt::ClipDef& part = addClip("part", kPartReturnFrame);
    part.labels = {{"g1", kPartRestFrame}, {"g2", kPartOpenFrame}, {"g3", kPartClosingFrame}};
    rt::ClipDef& grammer = addClip("grammer", 1);
    // All four share one symbol, yet each becomes its own clip with its own current frame.
    for (const char* name : {"partg", "partg4", "partg3", "partg1"}) grammer.children.push_back(placed(name, "part"));
    // The nesting repeats the default package's path, grammar.grammer.partg, down from the root.
    addClip("grammar", 1).children.push_back(placed("grammer", "grammer"));
    addClip("main", 1).children.push_back(placed("grammar", "grammar"));

    rt::ActionRegistry actions;
    rt::bindStandardActions(actions);
    rt::HeadlessServices services;
    rt::Stage stage(library, actions, services.services());
    stage.start();
    // Takes only the names placed above, as the result of the lookup is dereferenced directly.
    auto button = [&](const char* name) -> rt::Clip& {
        return *stage.root().findClip(std::string("grammar.grammer.") + name);
    };
    // Three buttons rest open on g2 and partg3 rests closed on g1, so both branches of the rule
    // are exercised.
    button("partg").gotoAndStop("g2");
    button("partg4").gotoAndStop("g2");
    button("partg3").gotoAndStop("g1");
    button("partg1").gotoAndStop("g2");

    // No tick follows before the checks: the closing frame and the playing state must be set by
    // the call itself, and a tick would already carry the buttons past that frame.
    closePart(stage);
    for (const char* name : {"partg", "partg4", "partg1"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(button(name).currentFrame(), kPartClosingFrame);
        EXPECT_TRUE(button(name).isPlaying());
    }
    EXPECT_EQ(button("partg3").currentFrame(), kPartRestFrame) << "a closed part stays closed";
    EXPECT_FALSE(button("partg3").isPlaying());
}

}  // namespace
