#!/usr/bin/env bash
# The benchmarks, briefly: each built benchmark program once, so that they keep
# working. The figures in the README come from full runs.
set -euo pipefail
root="$1"
build="${COURSE_BUILD_DIR:-$root/build}"
found=no
for program in "$build"/bench/*_bench; do
    [ -x "$program" ] || continue
    found=yes
    echo "bench: $(basename "$program")"
    "$program" --benchmark_min_time=0.05
done
[ "$found" = yes ] || { echo "bench: no benchmark programs in $build/bench" >&2; exit 1; }
