// Placeholder home module: a root timeline with the course's title, so that
// the package loads while the real home screen is written.
#include "tools/build_modules.h"

namespace build {

void buildHome(const CourseSource& source, PackageWriter& out) {
    out.setTitle(source.title);
    rt::TextDef title;
    title.text = source.title;
    title.size = 40;
    title.bold = true;
    title.align = rt::TextAlign::Center;
    title.width = 1280;
    title.height = 60;
    out.text("titleText", title);

    out.root().frames(203);
    rt::Placement placed;
    placed.symbol = "titleText";
    placed.firstFrame = 1;
    placed.lastFrame = 0;  // through the last frame
    placed.transform.y = 330;
    out.placeOnRoot(0, placed);
}

}  // namespace build
