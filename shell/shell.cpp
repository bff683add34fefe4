#include "shell/shell.h"

namespace shell {

void install(rt::ActionRegistry&, rt::Requirements&, const Settings&) {}

}  // namespace shell
