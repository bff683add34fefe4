#!/bin/sh
# Fetches one Debian source package at an exact version and unpacks it:
#
#   scripts/debian_source.sh NAME VERSION DSC_SHA256 DIR
#
# leaves the unpacked tree (Debian's patches applied) in DIR/NAME-VERSION
# (the version without its epoch, "1:", which paths had better not hold)
# and the files apt fetched (.dsc, upstream and Debian tarballs) beside it.
# apt checks the .dsc against the release's signed Sources list, this script
# checks the .dsc against the pinned SHA-256, and dpkg-source checks every
# tarball against the .dsc. Does nothing when the tree is already there.
# Needs a deb-src entry (scripts/setup.sh adds one) and dpkg-dev.
set -eu

[ $# -eq 4 ] || { echo "debian_source: usage: debian_source.sh NAME VERSION DSC_SHA256 DIR" >&2; exit 2; }
name=$1 version=$2 expected=$3 dir=$4
# The file names in a .dsc leave out the version's epoch; so does the tree's.
plain=${version#*:}
tree="$dir/$name-$plain"
[ -f "$tree/.fetched" ] && exit 0

fail() { echo "debian_source: $name $version: $*" >&2; exit 1; }
command -v apt-get >/dev/null 2>&1 || fail "apt-get is not found: Debian's source packages cannot be fetched here"
command -v dpkg-source >/dev/null 2>&1 || fail "dpkg-source is not found: install dpkg-dev (scripts/setup.sh does)"
served=$(apt-cache showsrc --only-source "$name" 2>/dev/null | sed -n 's/^Version: //p')
if [ -z "$served" ]; then
    fail "no deb-src entry serves it: run scripts/setup.sh (it adds the entry for this machine's suites and updates apt's lists)"
fi
printf '%s\n' "$served" | grep -qx "$version" \
    || fail "this version is not served (the deb-src entries serve: $(echo $served)); change its line in web/debian_sources.txt"

work="$dir/.fetch-$name"
rm -rf "$work" "$tree"
mkdir -p "$work"
(cd "$work" && apt-get -q source --download-only --only-source "$name=$version" >apt.log 2>&1) \
    || { cat "$work/apt.log" >&2; fail "apt-get source failed"; }
dsc="$work/${name}_$plain.dsc"
[ -f "$dsc" ] || fail "apt-get gave no ${name}_$plain.dsc"
actual=$(sha256sum "$dsc" | cut -d' ' -f1)
[ "$actual" = "$expected" ] || fail "the .dsc's SHA-256 is $actual, not the pinned $expected"
# Without Debian's keyring dpkg-source only warns that it cannot check the
# signature: the .dsc itself was checked above, by apt and against the pin.
dpkg-source --require-strong-checksums -x "$dsc" "$work/tree" >"$work/unpack.log" 2>&1 \
    || { cat "$work/unpack.log" >&2; fail "dpkg-source could not unpack it"; }
mv "$work/tree" "$tree"
mv "$work"/*.dsc "$work"/*.tar.* "$dir/"
rm -rf "$work"
touch "$tree/.fetched"
