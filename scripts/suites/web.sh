#!/usr/bin/env bash
# The browser tests: builds the web edition (build/web/, see web/site.cmake),
# installs the test tools from package-lock.json when they are missing
# (puppeteer-core; it never downloads a browser: Debian's chromium is used),
# then runs tests/web/*.test.mjs in headless Chromium, one file at a time.
set -euo pipefail

root="${1:-$(cd "$(dirname "$0")/../.." && pwd)}"
build="${COURSE_BUILD_DIR:-$root/build}"

if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$root" -B "$build" -G Ninja
fi
cmake --build "$build" -j "${COURSE_JOBS:-4}" --target course-sim faults_tests web web-published web-contracts

cd "$root"
if [ ! -d node_modules/puppeteer-core ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
    PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund
fi
export COURSE_BUILD_DIR="$build"
node --test --test-concurrency=1 tests/web/
