#pragma once
// Installs the grammar subsystem: binds its frame-action names and declares what
// it needs of the content.

#include "runtime/action_registry.h"
#include "runtime/requirements.h"

namespace grammar {

void install(rt::ActionRegistry& actions, rt::Requirements& needs);

}  // namespace grammar
