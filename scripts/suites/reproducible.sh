#!/usr/bin/env bash
# The default package is reproducible: course-build run twice on the course
# source, each time from an empty cache (so every line is spoken again), with
# a different number of worker processes, must write the same bytes, file by
# file. Needs course-build built in the build folder.
set -euo pipefail
root="$1"
build="${COURSE_BUILD_DIR:-$root/build}"
program="$build/tools/course-build"
[ -x "$program" ] || { echo "reproducible: no course-build in $build/tools (build it first)" >&2; exit 1; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for run in 1 2; do
    jobs=$([ "$run" = 1 ] && echo 2 || echo 5)
    "$program" --source "$root/content/course" --out "$scratch/package$run" --cache "$scratch/cache$run" \
        --jobs "$jobs" --quiet 2>/dev/null
done
(cd "$scratch/package1" && find . -type f | sort | xargs sha256sum) > "$scratch/sums1"
(cd "$scratch/package2" && find . -type f | sort | xargs sha256sum) > "$scratch/sums2"
if ! diff "$scratch/sums1" "$scratch/sums2"; then
    echo "reproducible: two builds of the same source differ (above)" >&2
    exit 1
fi
echo "reproducible: $(wc -l < "$scratch/sums1") files, the same bytes in both builds;" \
     "whole package $(cat "$scratch/package1/manifest.json" "$scratch"/package1/sounds/* | sha256sum | cut -c1-16)"
