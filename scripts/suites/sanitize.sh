#!/usr/bin/env bash
# AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer: a separate
# build of everything, then every test, the short soak included
# (scripts/sanitize).
set -euo pipefail
root="$1"
exec "$root/scripts/sanitize"
