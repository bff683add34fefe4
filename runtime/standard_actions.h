#pragma once
// The generic frame actions every package may use, whatever system runs it:
// "stop" (the clip stops on the frame) and "play" (the clip plays on).

#include "runtime/action_registry.h"

namespace rt {

void bindStandardActions(ActionRegistry& actions);

}  // namespace rt
