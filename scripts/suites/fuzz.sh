#!/usr/bin/env bash
# The fuzz targets, each for a short bounded time (scripts/fuzz).
set -euo pipefail
root="$1"
exec "$root/scripts/fuzz" --time "${COURSE_FUZZ_SECONDS:-30}"
