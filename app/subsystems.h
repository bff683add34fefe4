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
