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

[ -z "$missing" ] && exit 0

if [ "$check_only" = yes ]; then
    echo "setup: missing:$missing"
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

echo "setup: installing:$missing"
$as_root apt-get update
# shellcheck disable=SC2086  # one word per package
$as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $missing
