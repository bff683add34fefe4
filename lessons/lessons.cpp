#include "lessons/lessons.h"

namespace lessons {

void install(rt::ActionRegistry&, rt::Requirements&) {}

}  // namespace lessons
