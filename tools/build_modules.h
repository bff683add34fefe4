#pragma once
// The structure modules of the default package. Each writes the symbols of
// its subsystem and places its instances on the shared root timeline
// (PackageWriter::placeOnRoot, layers as in tools/layout.h). course-build
// runs one module per subsystem, in the order of app/subsystems.h; the
// shell's comes first, and its buildHome sets up the root clip.

#include "tools/course_source.h"
#include "tools/package_writer.h"

namespace build {

// The root timeline, the home screen, the intro, the about panel, the lesson
// menu, the palette, text and volume controls.
void buildHome(const CourseSource& source, PackageWriter& out);

// The listening controls on the home frame: replayb and speedb.
void buildListening(PackageWriter& out);

// The shell's module: the home screen, then the listening controls.
inline void buildShell(const CourseSource& source, PackageWriter& out) {
    buildHome(source, out);
    buildListening(out);
}

// txtcon, persons, lessontitel, conver1, lessonmovie, the four narration
// tracks, timerr and its delaytime.
void buildLessons(const CourseSource& source, PackageWriter& out);

// The grammar section: part menu, slide decks, narration clips.
void buildGrammar(const CourseSource& source, PackageWriter& out);

// voc, quizehome with levelqiz, Recordd.
void buildPractice(const CourseSource& source, PackageWriter& out);

}  // namespace build
