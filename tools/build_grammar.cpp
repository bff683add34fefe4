// Placeholder: the grammar module adds nothing yet.
#include "tools/build_modules.h"

namespace build {

void buildGrammar(const CourseSource&, PackageWriter&) {}

}  // namespace build
