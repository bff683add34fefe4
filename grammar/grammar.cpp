#include "grammar/grammar.h"

namespace grammar {

void install(rt::ActionRegistry&, rt::Requirements&) {}

}  // namespace grammar
