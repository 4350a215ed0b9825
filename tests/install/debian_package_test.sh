#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package: built by CPack from the build, free of lintian errors, depending on the
# runtime libraries and not on development packages; installed with dpkg into a clean folder
# tree, checked file by file and run there; then purged, leaving nothing behind.
#   debian_package_test.sh BUILD_DIR SOURCE_DIR VERSION FRONTENDS
set -euo pipefail
build=$1
version=$3
frontends=";${4:-};"
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/package" > "$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; exit 1; }
package=$(echo "$work"/package/lexomar_"$version"_*.deb)
[ -f "$package" ] || { echo "FAIL: no package lexomar_${version}_*.deb"; ls "$work/package"; exit 1; }

echo "== lintian"
# lintian leaves a file of its own in TMPDIR: it goes with the work folder.
if ! TMPDIR=$work lintian --fail-on error --display-info "$package" 2>&1 |
  { grep -v '^running with root privileges' || true; }; then
  echo "FAIL: lintian reports errors"
  exit 1
fi

# The dependencies dpkg-shlibdeps found: the window's, the terminal's and the pictures' runtime
# libraries, and no development package.
depends=$(dpkg-deb -f "$package" Depends)
echo "Depends: $depends"
names=$(tr ',|' '\n\n' <<<"$depends" | sed 's/(.*)//; s/ //g' | grep -v '^$')
libraries=(libpng16-16 libc6)
[[ "$frontends" != *";window;"* ]] || libraries+=(libsdl2-2.0-0)
[[ "$frontends" != *";terminal;"* ]] || libraries+=(libncursesw6)
for library in "${libraries[@]}"; do
  grep -qx "$library" <<<"$names" || { echo "FAIL: the package does not depend on $library"; exit 1; }
done
if grep -q -- '-dev$' <<<"$names"; then
  echo "FAIL: the package depends on a development package"
  exit 1
fi

# A clean tree with a dpkg database of its own. It records as installed just the packages this
# one depends on, with their versions on this machine, whose libraries the installed drill
# then runs with; dpkg checks the dependencies against them.
root=$work/root
admin=$root/var/lib/dpkg
mkdir -p "$admin/info" "$admin/updates" "$admin/triggers"
: > "$admin/available"
for name in $names; do
  # Of alternatives, those installed here.
  dpkg-query -W -f '${Status}' "$name" 2>/dev/null | grep -q 'install ok installed' || continue
  dpkg-query -s "$name" >> "$admin/status"
  echo >> "$admin/status"
  : > "$admin/info/$(dpkg-query -W -f '${binary:Package}' "$name").list"
done
outside_database() { (cd "$root" && find . ! -path './var/lib/dpkg/*' | sort); }
dpkg_in_tree=(dpkg --root="$root")
if [ "$(id -u)" -ne 0 ]; then
  dpkg_in_tree=(fakeroot dpkg --force-not-root --root="$root")
fi
before=$(outside_database)

echo "== dpkg -i"
"${dpkg_in_tree[@]}" -i "$package"
[ "$(dpkg-query --admindir="$admin" -W -f '${Status} ${Version}' lexomar)" = \
  "install ok installed $version" ] || { echo "FAIL: dpkg does not have lexomar $version installed"; exit 1; }
"$here/check_installed_tree.sh" "$root" "$2" "$version" "$4"

echo "== dpkg --purge"
"${dpkg_in_tree[@]}" --purge lexomar
status=$(dpkg-query --admindir="$admin" -W -f '${Status}' lexomar 2>/dev/null || true)
[ -z "$status" ] || [[ "$status" == *not-installed ]] ||
  { echo "FAIL: after the purge dpkg has lexomar as $status"; exit 1; }
# Nothing of the package is left: outside dpkg's database the tree holds what it held before,
# and the database keeps no file of the package.
left=$(comm -13 <(echo "$before") <(outside_database); ls "$admin/info" | grep '^lexomar\.' || true)
[ -z "$left" ] || { echo "FAIL: left behind after the purge:"; echo "$left"; exit 1; }
echo "the package installs, runs and leaves nothing behind"
