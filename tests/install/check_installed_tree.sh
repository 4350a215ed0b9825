#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks an installed LEXOMAR under ROOT/usr, the way a user meets it: every file that belongs
# there and nothing else, each of the right kind and mode and content, the manual page found by
# man, a valid desktop entry whose icon exists, and the installed drill itself run headless,
# starting the program menu HUBLIST put beside it. FRONTENDS are those the build has, apart by
# ";" (window;terminal): the desktop entry opens the window, or else the terminal, or is missing.
#   check_installed_tree.sh ROOT SOURCE_DIR VERSION FRONTENDS
set -euo pipefail
root=$1
source_dir=$2
version=$3
frontends=";${4:-};"
prefix=$root/usr
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# Every installed file: its path under the prefix, its mode, and what `file` says it is.
expected=(
  "bin/lexomar                                  755 ELF *executable*"
  "share/man/man6/lexomar.6.gz                  644 gzip compressed data*"
  "share/doc/lexomar/README.md                  644 *text*"
  "share/doc/lexomar/copyright                  644 *text*"
  "share/doc/lexomar/changelog.gz               644 gzip compressed data*"
  "lib/systemd/system/lexomar-serve.service     644 *text*"
)
# The window and the terminal are modules the drill loads when a run chooses them.
for frontend in window terminal; do
  [[ "$frontends" != *";$frontend;"* ]] ||
    expected+=("lib/lexomar/frontends/lexomar-$frontend.so 644 ELF *shared object*")
done
if [ "$frontends" != ";;" ]; then
  expected+=(
    "share/applications/lexomar.desktop           644 *text*"
    "share/icons/hicolor/96x96/apps/lexomar.png   644 PNG image data, 96 x 96,*"
    "share/icons/hicolor/192x192/apps/lexomar.png 644 PNG image data, 192 x 192,*"
  )
fi
listed=()
for entry in "${expected[@]}"; do
  read -r path mode kind <<<"$entry"
  listed+=("$path")
  file=$prefix/$path
  if [ ! -f "$file" ]; then
    fail "$path is not installed"
    continue
  fi
  [ "$(stat -c %a "$file")" = "$mode" ] || fail "$path has mode $(stat -c %a "$file"), not $mode"
  # shellcheck disable=SC2053
  [[ "$(file -b "$file")" == $kind ]] || fail "$path is $(file -b "$file"), not $kind"
done
unexpected=$(comm -13 <(printf '%s\n' "${listed[@]}" | sort) \
  <(cd "$prefix" && find . ! -type d | sed 's|^\./||' | sort))
[ -z "$unexpected" ] || fail "files that should not be installed: $unexpected"

# The service's options are in /etc, the tree's own.
options=$root/etc/default/lexomar-serve
if [ ! -f "$options" ]; then
  fail "etc/default/lexomar-serve is not installed"
else
  [ "$(stat -c %a "$options")" = 644 ] || fail "etc/default/lexomar-serve has mode $(stat -c %a "$options")"
  cmp -s "$options" "$source_dir/packaging/lexomar-serve.default" ||
    fail "the installed etc/default/lexomar-serve differs from the tree's"
fi

# The service's unit: systemd finds nothing wrong with it in the installed tree, and its sandbox
# rates an exposure of 2.0 or less.
unit=$prefix/lib/systemd/system/lexomar-serve.service
if [ -f "$unit" ] && command -v systemd-analyze > /dev/null; then
  # The units it builds on (sysinit.target and the rest) are the machine's: the tree is given
  # them for the check, and loses them again.
  borrowed=false
  if [ ! -e "$root/lib" ]; then
    mkdir -p "$root/lib/systemd"
    ln -s /usr/lib/systemd/system "$root/lib/systemd/system"
    borrowed=true
  fi
  # So is the kill(1) that its ExecReload runs (procps's, as in ssh's unit).
  borrowed_kill=false
  if [ ! -e "$root/bin/kill" ] && [ -x /bin/kill ]; then
    mkdir -p "$root/bin"
    cp /bin/kill "$root/bin/kill"  # a link would be read inside the tree
    borrowed_kill=true
  fi
  verified=$(systemd-analyze verify --man=no --root="$root" "$unit" 2>&1) ||
    fail "systemd-analyze verify: $verified"
  [ -z "$verified" ] || fail "systemd-analyze verify says: $verified"
  exposure=$(systemd-analyze security --offline=true --root="$root" "$unit" 2>&1 |
    sed -n 's/.*Overall exposure level for lexomar-serve.service: \([0-9.]*\).*/\1/p')
  [ -n "$exposure" ] && awk -v e="$exposure" 'BEGIN { exit !(e <= 2.0) }' ||
    fail "systemd-analyze security rates the unit's exposure ${exposure:-(none)}, over 2.0"
  if $borrowed; then rm -r "$root/lib"; fi
  if $borrowed_kill; then
    rm "$root/bin/kill"
    rmdir "$root/bin" 2> /dev/null || true
  fi
fi

# The documents are the tree's own.
cmp -s "$prefix/share/doc/lexomar/README.md" "$source_dir/README.md" ||
  fail "the installed README differs from the tree's"
cmp -s "$prefix/share/doc/lexomar/copyright" "$source_dir/packaging/copyright" ||
  fail "the installed copyright file differs from the tree's"
cmp -s <(gzip -dc "$prefix/share/doc/lexomar/changelog.gz") "$source_dir/packaging/changelog" ||
  fail "the installed changelog differs from the tree's"
head -1 "$source_dir/packaging/changelog" | grep -qF "lexomar ($version)" ||
  fail "the changelog's newest entry is not version $version"

# The manual page: found by man, of this version, and without a complaint from groff.
page=$prefix/share/man/man6/lexomar.6.gz
found=$(MANPATH=$prefix/share/man man -w lexomar 2>&1) || true
[ "$found" = "$page" ] || fail "man -w lexomar: $found"
if [ -f "$page" ]; then
  heading=$(gzip -dc "$page" | head -1)
  [[ "$heading" == ".TH LEXOMAR 6 "*"\"lexomar $version\""* ]] ||
    fail "the manual page is not lexomar(6) of version $version: $heading"
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 \
    >/dev/null) || fail "man cannot show the manual page"
  [ -z "$warnings" ] || fail "groff warns on the manual page: $warnings"
fi
# Every option that the installed drill's help names stands as an item of the manual page.
if [ -f "$page" ]; then
  items=$(MANWIDTH=200 man -l "$page" 2>/dev/null | grep -E '^ +--' || true)
  for option in $("$prefix/bin/lexomar" --help | grep -oE '(^| |\[)--[a-z][a-z-]*' |
    tr -d ' [' | sort -u); do
    grep -qE -- "^ +$option( |,|$)" <<<"$items" || fail "the manual page has no item $option"
  done
fi

# The desktop entry: valid, starting the installed program's window (or, in a build without
# one, its terminal), with an installed icon.
desktop=$prefix/share/applications/lexomar.desktop
if [ -f "$desktop" ]; then
  report=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $report"
  grep -qx 'Categories=Education;Languages;' "$desktop" || fail "the desktop entry's categories"
  starts=("Exec=lexomar --window" "Terminal=false")
  [[ "$frontends" == *";window;"* ]] || starts=("Exec=lexomar --terminal" "Terminal=true")
  for line in "${starts[@]}"; do
    grep -qx "$line" "$desktop" || fail "the desktop entry lacks $line"
  done
  icon=$(sed -n 's/^Icon=//p' "$desktop")
  [ -f "$prefix/share/icons/hicolor/96x96/apps/$icon.png" ] || fail "no icon named $icon"
fi

# The installed drill.
[ "$("$prefix/bin/lexomar" --version)" = "lexomar $version" ] || fail "lexomar --version"
# Its front-end modules are found from the installed executable: each loads, and then says why
# it cannot open here (no terminal on standard input, no X server on the display named).
if [[ "$frontends" == *";terminal;"* ]]; then
  said=$("$prefix/bin/lexomar" --terminal < /dev/null 2>&1) || true
  [[ "$said" == "lexomar: cannot run in the terminal: standard input and output are not a"* ]] ||
    fail "the installed drill's terminal: $said"
fi
if [[ "$frontends" == *";window;"* ]]; then
  said=$(DISPLAY=:4095 "$prefix/bin/lexomar" --window 2>&1) || true
  [[ "$said" == "lexomar: cannot open a window: "* && "$said" != *"shared object"* ]] ||
    fail "the installed drill's window: $said"
fi

# A headless run of the installed drill: a student signs in, F10 stops the lesson, the scores
# file is written in the current folder, and choice 2 starts the HUBLIST beside the executable.
work=$(mktemp -d)
hublist=$prefix/bin/HUBLIST
cleanup() { rm -rf "$work" "$hublist"; }
trap cleanup EXIT
printf '#!/bin/sh\necho "started with $# arguments" > hublist-started\n' > "$hublist"
chmod 755 "$hublist"
(cd "$work" && PATH=/usr/bin:/bin "$prefix/bin/lexomar" --script - > run.out 2>&1) <<'SCRIPT' ||
key A
await PRESS S TO START
key S
await LOGIN NAME
type KOLPEN.03
key Enter
await CLASS SECTION
type OPB
key Enter
await PRESS C
key F10
await YOUR CHOICE
type 2
key Enter
SCRIPT
  fail "the headless run ended with status $?: $(cat "$work/run.out")"
[ -f "$work/BKOLPEN.VK1" ] || fail "the headless run wrote no scores file BKOLPEN.VK1"
head -1 "$work/BKOLPEN.VK1" 2>/dev/null | grep -q 'OVERALL SCORES FOR KOLPEN.0:  0' ||
  fail "the scores file has not the student's score"
[ "$(cat "$work/hublist-started" 2>/dev/null)" = "started with 0 arguments" ] ||
  fail "choice 2 did not start the HUBLIST beside the installed executable"
# The installed class report reads that file.
runs=$("$prefix/bin/lexomar" report --csv runs "$work" 2>&1) || fail "lexomar report: $runs"
grep -q '/BKOLPEN\.VK1,KOLPEN\.0,OPB,' <<<"$runs" || fail "the class report lacks the run: $runs"

# The installed drill serves a class: it listens on a free port of the loopback, gives the
# student page, and ends with status 0 on SIGTERM. Its fallback folder is the test's too.
coproc server {
  exec "$prefix/bin/lexomar" serve --listen 127.0.0.1:0 --folder "$work" \
    --fallback-folder "$work/unsaved" 2>&1
}
server_pid=$server_PID
if read -r -t 20 -u "${server[0]}" announced; then
  port=$(sed -n 's|.*http://127\.0\.0\.1:\([0-9]*\)/.*|\1|p' <<<"$announced")
  page=""
  if [ -n "$port" ] && exec {http}<>"/dev/tcp/127.0.0.1/$port"; then
    printf 'GET / HTTP/1.1\r\nHost: 127.0.0.1:%s\r\nConnection: close\r\n\r\n' "$port" >&"$http"
    page=$(timeout 20 cat <&"$http" || true)
    exec {http}>&-
  fi
  [[ "$page" == "HTTP/1.1 200"* ]] || fail "the installed server's page: ${page:0:200}"
  [[ "$page" == *'<canvas id="screen" width="320" height="200">'* ]] ||
    fail "the installed server's page has no screen"
else
  fail "the installed server announced no address"
fi
kill -TERM "$server_pid" 2>/dev/null || fail "the installed server ended before SIGTERM"
wait "$server_pid" && served=0 || served=$?
[ "$served" -eq 0 ] || fail "the installed server ended with status $served on SIGTERM: $announced"

[ $failures -eq 0 ] || exit 1
echo "the installed tree under $root is whole"
