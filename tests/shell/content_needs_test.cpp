// What the shell needs of the content: the default package holds it all, and
// a package lacking a piece fails the start-up checks with a message naming
// it.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/subsystems.h"
#include "content/package_loader.h"
#include "home_fixture.h"
#include "lessons/lessons.h"
#include "runtime/requirements.h"
#include "runtime/standard_actions.h"
#include "shell/shell.h"

namespace shell_test {
namespace {

// Loads the default package once, checks that it meets every requirement, then damages a fresh
// copy in one way per case and looks for the message naming the damage. Each check builds its own
// registry and requirement list, so runs share no state; the standard actions and the subsystems'
// own go in first, because the comparison with the library reads both. The finders return
// references into the library they are handed, which lets a case edit its copy in place.
rt::ErrorList check(const rt::Library& library) {
    rt::ActionRegistry actions;
    rt::Requirements needs;
    rt::bindStandardActions(actions);
    app::installSubsystems(actions, needs, shell::Settings{});
    return needs.check(library, actions);
}

rt::ClipDef& clipOf(rt::Library& library, const std::string& symbol) {
    return std::get<rt::ClipDef>(library.symbols.at(symbol).body);
}

// The first child with the name wins. When there is none it throws, so a case whose target is gone
// stops at the lookup and does not go on with an undamaged copy.
rt::Placement& placementOf(rt::ClipDef& parent, std::string_view name) {
    for (rt::Placement& p : parent.children)
        if (p.instanceName == name) return p;
    throw std::runtime_error("no placement " + std::string(name));
}

// The symbol placed under an instance name on the root.
std::string symbolOf(rt::Library& library, std::string_view name) {
    return placementOf(clipOf(library, library.rootSymbol), name).symbol;
}

TEST(ContentNeeds, AMissingPieceIsNamedAtStartUp) {
    auto loaded = content::loadPackage(packageDir());
    ASSERT_TRUE(loaded.ok()) << loaded.error().message;
    const rt::Library& whole = loaded.value();
    // Must hold first: if the whole package already drew messages, a case could find its text
    // without its edit having caused it.
    ASSERT_TRUE(check(whole).empty()) << check(whole).joined();

    struct Case {
        const char* name;
        std::function<void(rt::Library&)> breakIt;
        const char* message;
    };
    const Case cases[] = {
        {"a wiring frame's action",
         [](rt::Library& l) { clipOf(l, l.rootSymbol).actions.erase(83); },
         "clip \"root\" has no action \"shell.wireSteppers\" on frame 83"},
        {"a lesson button",
         [](rt::Library& l) { placementOf(clipOf(l, symbolOf(l, shell::kLessonMenu)), "lesson7").instanceName = "lessonseven"; },
         "\"lessonmenu.lesson7\": no such instance"},
        {"a conver1 label",
         [](rt::Library& l) { clipOf(l, symbolOf(l, shell::kLessonSummaryPath)).labels.erase("l9"); },
         "clip \"conver1\" has no label \"l9\""},
        {"a control that is not one instance through the home frame",
         [](rt::Library& l) { placementOf(clipOf(l, l.rootSymbol), shell::kRecorderLauncher).lastFrame = 150; },
         "\"record\" is not one instance on frames 43..203"},
        {"the about panel's closing run",
         [](rt::Library& l) { clipOf(l, symbolOf(l, shell::kAboutPanel)).frameCount = 17; },
         "clip \"aboutt\" has 17 frames, needs 18"},
        {"a lessontitel frame",
         [](rt::Library& l) { clipOf(l, symbolOf(l, lessons::kTitlePath)).frameCount = 9; },
         "clip \"lessontitel\" has 9 frames, needs exactly 10"},
        {"conver1 standing still",
         [](rt::Library& l) { placementOf(clipOf(l, l.rootSymbol), shell::kLessonSummaryPath).createdStopped = false; },
         "\"conver1\" is not created stopped"},
        {"the volume slider",
         [](rt::Library& l) { placementOf(clipOf(l, symbolOf(l, shell::kVolumeControl)), "sc").instanceName = "slider"; },
         "\"volumecontrol.sc\": no such instance"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new copy for each case keeps the damage of one out of the next, so each message comes
        // from a single edit.
        rt::Library broken = whole;
        c.breakIt(broken);
        const std::string messages = check(broken).joined();
        // Looks for the text within the joined messages, since one edit may break several
        // requirements at once.
        EXPECT_NE(messages.find(c.message), std::string::npos) << messages;
    }
}

}  // namespace
}  // namespace shell_test
