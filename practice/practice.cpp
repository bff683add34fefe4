#include "practice/practice.h"

namespace practice {

void install(rt::ActionRegistry&, rt::Requirements&) {}

}  // namespace practice
