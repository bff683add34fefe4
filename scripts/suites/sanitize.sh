#!/usr/bin/env bash
# AddressSanitizer and UndefinedBehaviorSanitizer: a separate build of
# everything, then every test.
set -euo pipefail
root="$1"
build="${COURSE_SANITIZE_BUILD_DIR:-$root/build-sanitize}"
jobs=$(nproc 2>/dev/null || echo 4)
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCOURSE_SANITIZE=ON -DCOURSE_BENCH=OFF
cmake --build "$build" -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$build" --output-on-failure -j "$jobs"
