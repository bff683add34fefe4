// Placeholder: the practice module adds nothing yet.
#include "tools/build_modules.h"

namespace build {

void buildPractice(const CourseSource&, PackageWriter&) {}

}  // namespace build
