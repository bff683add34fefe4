#!/bin/sh
# The course installed as a user gets it: the .deb that CPack makes, checked
# by lintian (no errors) and unpacked into a temporary root; where the Debian
# tools are missing, a DESTDIR install instead. The installed executables
# then run from that root and find the installed package beside them, and
# COURSE_PACKAGE and --content still choose another.
#
#   installed_tree_test.sh BUILD_DIR CMAKE CPACK FIXTURE_PACKAGES
set -eu
build=$1 cmake=$2 cpack=$3 fixtures=$4

root=$(mktemp -d "${TMPDIR:-/tmp}/course-installed.XXXXXX")
trap 'rm -rf "$root"' EXIT
fail() { echo "installed tree: $*" >&2; exit 1; }

if command -v dpkg-deb >/dev/null && command -v dpkg-shlibdeps >/dev/null && command -v lintian >/dev/null; then
    "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$root/deb" >"$root/cpack.log" 2>&1 ||
        { cat "$root/cpack.log" >&2; fail "cpack failed"; }
    deb=$(ls "$root"/deb/*.deb)
    lintian --fail-on error "$deb" 2>/dev/null >"$root/lintian.log" ||
        { cat "$root/lintian.log" >&2; fail "lintian reports errors on $deb"; }
    dpkg-deb -x "$deb" "$root/tree"
    echo "installed from $(basename "$deb"); lintian: $(grep -c . "$root/lintian.log" || true) warnings or notes"
else
    echo "no dpkg-deb, dpkg-shlibdeps or lintian: a DESTDIR install instead of the .deb"
    DESTDIR="$root/tree" "$cmake" --install "$build" --prefix /usr >/dev/null
fi

bin="$root/tree/usr/bin"
package="$root/tree/usr/share/graded-course/package"
[ -f "$package/manifest.json" ] || fail "no package at $package"
for file in applications/org.example.GradedCourse.desktop metainfo/org.example.GradedCourse.metainfo.xml \
            icons/hicolor/scalable/apps/org.example.GradedCourse.svg; do
    [ -f "$root/tree/usr/share/$file" ] || fail "no $file"
done

# The menu's entry and the software centre's metadata, as their own checkers
# read them.
share="$root/tree/usr/share"
desktop-file-validate "$share/applications/org.example.GradedCourse.desktop" ||
    fail "the desktop entry is not valid"
appstreamcli validate --no-net --explain "$share/metainfo/org.example.GradedCourse.metainfo.xml" >"$root/appstream.log" 2>&1 ||
    { cat "$root/appstream.log" >&2; fail "the AppStream metadata is not valid"; }

# Through the intro to the home frame, on the installed package.
unset COURSE_PACKAGE
out=$(printf 'run-until root frame 203\nexpect root frame 203\nprint txtcon\n' | "$bin/course-sim") ||
    fail "the installed course-sim did not reach the home frame"
echo "$out" | grep -q '"exists":true' || fail "txtcon is not there: $out"

if [ -x "$bin/course-player" ]; then
    said=$(SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$bin/course-player" --windowed --quit-after-ticks 10 2>/dev/null) ||
        fail "the installed course-player did not run"
    [ -z "$said" ] || fail "course-player printed on standard output: $said"
    "$bin/course-player" --screenshot "$root/home.png" --after-ticks 203 || fail "no screenshot"
    [ -s "$root/home.png" ] || fail "the screenshot is empty"
fi

# Messages send the reader to the installed manual, not to the source tree.
help=$("$bin/course-sim" --help) || fail "course-sim --help failed"
case "$help" in
    *"man course-sim"*) ;;
    *) fail "course-sim --help does not name man course-sim: $help" ;;
esac
case "$help" in *"docs/course-sim.md"*) fail "course-sim --help names the source tree's docs/course-sim.md" ;; esac
if [ -x "$bin/course-player" ]; then
    said=$(timeout 20 env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$bin/course-player" 2>&1 >/dev/null) &&
        fail "course-player ran without a display"
    case "$said" in
        *"(man course-sim)"*) ;;
        *) fail "the no-display message does not name man course-sim: $said" ;;
    esac
fi

# Another package chosen, by the environment and by the option.
printf 'print root\n' | COURSE_PACKAGE="$fixtures/simcheck" "$bin/course-sim" --bare >/dev/null ||
    fail "COURSE_PACKAGE is not taken"
printf 'print root\n' | "$bin/course-sim" --bare --content "$fixtures/simcheck" >/dev/null ||
    fail "--content is not taken"

# The package found is the installed one, not the build tree's: once broken,
# the message names it.
printf '{' >"$package/manifest.json"
if err=$(printf 'print root\n' | "$bin/course-sim" 2>&1); then fail "a broken installed package played"; fi
case "$err" in
    *"$package/manifest.json"*) ;;
    *) fail "the message does not name the installed package: $err" ;;
esac
echo "the installed tree runs"
