#pragma once
// The system's subsystems: the one list to extend. The run (app/course.cpp)
// installs them in this order, course-build (tools/course_build.cpp) runs
// their structure modules in this order, and CMakeLists.txt reads the
// folders from the COURSE_SUBSYSTEM lines below to build and link them.
//
// COURSE_SUBSYSTEM(folder, module):
//   folder   the subsystem's folder and library; folder/folder.h declares
//            folder::install(rt::ActionRegistry&, rt::Requirements&), or with
//            a third parameter, const shell::Settings&, for the settings
//   module   its structure module in tools/, declared in tools/build_modules.h:
//            build::module(const build::CourseSource&, build::PackageWriter&)
//
// A new subsystem: its folder (CMakeLists.txt, folder.h, names.h, sources),
// its module in tools/, and two lines here: its header and its entry.

#include <string_view>
#include <type_traits>

#include "grammar/grammar.h"
#include "lessons/lessons.h"
#include "practice/practice.h"
#include "shell/shell.h"

// clang-format off
#define COURSE_SUBSYSTEMS(COURSE_SUBSYSTEM) \
    COURSE_SUBSYSTEM(shell, buildShell) \
    COURSE_SUBSYSTEM(lessons, buildLessons) \
    COURSE_SUBSYSTEM(grammar, buildGrammar) \
    COURSE_SUBSYSTEM(practice, buildPractice)
// clang-format on

namespace app {

namespace detail {
// One subsystem's install, with the settings where it takes them.
template <class Install>
void installSubsystem(Install install, rt::ActionRegistry& actions, rt::Requirements& needs,
                      const shell::Settings& settings) {
    if constexpr (std::is_invocable_v<Install, rt::ActionRegistry&, rt::Requirements&, const shell::Settings&>)
        install(actions, needs, settings);
    else
        install(actions, needs);
}
}  // namespace detail

// Installs every subsystem of the list, in its order: its actions in
// `actions`, its needs in `needsOf(folder)` (a test that speaks for one
// subsystem keeps the others' apart).
template <class NeedsOf>
void installSubsystems(rt::ActionRegistry& actions, const shell::Settings& settings, NeedsOf&& needsOf) {
#define COURSE_SUBSYSTEM(folder, module) \
    detail::installSubsystem(&folder::install, actions, needsOf(std::string_view(#folder)), settings);
    COURSE_SUBSYSTEMS(COURSE_SUBSYSTEM)
#undef COURSE_SUBSYSTEM
}

inline void installSubsystems(rt::ActionRegistry& actions, rt::Requirements& needs, const shell::Settings& settings) {
    installSubsystems(actions, settings, [&](std::string_view) -> rt::Requirements& { return needs; });
}

}  // namespace app
