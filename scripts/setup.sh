#!/bin/sh
# Installs the Debian packages listed in scripts/packages.txt that are not
# installed yet: as root directly, otherwise through sudo. Does nothing (and
# needs no network) when everything is there.
#
#   scripts/setup.sh [--check]    --check: only list what is missing (exit 1 if any)
set -eu

here=$(cd "$(dirname "$0")" && pwd)
list="$here/packages.txt"

check_only=no
case "${1:-}" in
    --check) check_only=yes ;;
    "") ;;
    *) echo "setup: unknown option '$1' (try --check)" >&2; exit 2 ;;
esac

if ! command -v dpkg-query >/dev/null 2>&1; then
    echo "setup: dpkg-query not found: this script installs Debian packages; install the packages in $list by hand" >&2
    exit 1
fi

missing=""
for package in $(sed -e 's/#.*//' "$list"); do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    case "$status" in
        *"install ok installed"*) ;;
        *) missing="$missing $package" ;;
    esac
done

# Node.js and npm (the browser tests) only where their commands are missing:
# a Node.js installed from elsewhere brings its own npm, which Debian's npm
# package conflicts with.
command -v node >/dev/null 2>&1 || missing="$missing nodejs"
command -v npm >/dev/null 2>&1 || missing="$missing npm"

# The web edition compiles SoundTouch, libogg and libvorbis from Debian's
# own source packages (web/debian_sources.txt, fetched by
# scripts/debian_source.sh with `apt-get source`). That needs a deb-src
# entry for the suites the machine installs from: one is written beside the
# binary entries, mirroring those of this release (its codename), with the
# same mirrors and signing keys, so that apt checks the Sources lists as it
# checks the Packages lists.
sources_entry=/etc/apt/sources.list.d/course-deb-src.list
codename=$( (. /etc/os-release 2>/dev/null && echo "${VERSION_CODENAME:-}") || true)
wanted_sources=""
if [ -n "$codename" ]; then
    # deb822 stanzas (*.sources) and one-line entries (sources.list, *.list)
    # of type deb whose suite is the release or one of its -updates,
    # -security, ... suites, each written as one-line deb-src entries.
    wanted_sources=$(
        for file in /etc/apt/sources.list.d/*.sources; do
            [ -f "$file" ] || continue
            awk -v codename="$codename" '
                function flush(   n, i, options, list) {
                    if (types ~ /(^| )deb( |$)/ && enabled != "no" && uris != "") {
                        options = signed != "" ? "[signed-by=" signed "] " : ""
                        n = split(suites, list, " ")
                        for (i = 1; i <= n; i++)
                            if (list[i] == codename || index(list[i], codename "-") == 1)
                                print "deb-src " options uris " " list[i] " " components
                    }
                    types = ""; uris = ""; suites = ""; components = ""; signed = ""; enabled = ""
                }
                /^[ \t]*#/ { next }
                /^[ \t]*$/ { flush(); next }
                {
                    key = $1; sub(/:$/, "", key); value = $0; sub(/^[^:]*:[ \t]*/, "", value)
                    if (key == "Types") types = value
                    else if (key == "URIs") uris = value
                    else if (key == "Suites") suites = value
                    else if (key == "Components") components = value
                    else if (key == "Signed-By") signed = value
                    else if (key == "Enabled") enabled = value
                }
                END { flush() }' "$file"
        done
        for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
            [ -f "$file" ] && [ "$file" != "$sources_entry" ] || continue
            awk -v codename="$codename" '
                $1 == "deb" {
                    i = 2; options = ""
                    if ($2 ~ /^\[/) { while (i <= NF && $i !~ /\]$/) { options = options $i " "; i++ } options = options $i " "; i++ }
                    suite = $(i + 1)
                    if (suite == codename || index(suite, codename "-") == 1) {
                        line = "deb-src " options
                        for (j = i; j <= NF; j++) line = line $j (j < NF ? " " : "")
                        print line
                    }
                }' "$file"
        done | sort -u
    )
fi
sources_missing=no
if [ -n "$wanted_sources" ]; then
    if [ "$(cat "$sources_entry" 2>/dev/null)" != "$wanted_sources" ] \
       || ! apt-cache showsrc soundtouch 2>/dev/null | grep -q '^Package:'; then
        sources_missing=yes
    fi
fi

[ -z "$missing" ] && [ "$sources_missing" = no ] && exit 0

if [ "$check_only" = yes ]; then
    [ -n "$missing" ] && echo "setup: missing:$missing"
    [ "$sources_missing" = yes ] && echo "setup: missing: the deb-src entry $sources_entry (Debian source packages for the web edition)"
    exit 1
fi

if [ "$(id -u)" -eq 0 ]; then
    as_root=""
elif command -v sudo >/dev/null 2>&1; then
    as_root="sudo"
else
    echo "setup: these packages are missing and neither root nor sudo is available:$missing" >&2
    exit 1
fi

if [ "$sources_missing" = yes ]; then
    echo "setup: adding the deb-src entry $sources_entry"
    printf '%s\n' "$wanted_sources" | $as_root tee "$sources_entry" >/dev/null
fi
$as_root apt-get update
if [ -n "$missing" ]; then
    echo "setup: installing:$missing"
    # shellcheck disable=SC2086  # one word per package
    $as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $missing
fi
