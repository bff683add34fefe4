#pragma once
// Installs the lessons subsystem: binds its frame-action names and declares what
// it needs of the content.

#include "runtime/action_registry.h"
#include "runtime/requirements.h"

namespace lessons {

void install(rt::ActionRegistry& actions, rt::Requirements& needs);

}  // namespace lessons
