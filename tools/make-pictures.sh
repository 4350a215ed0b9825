#!/usr/bin/env bash
# Makes the README's pictures with the program itself: the title screen and a spelling screen.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
binary="${1:-$top/build/lexomar}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
"$binary" --script - <<SCRIPT || [ $? -eq 3 ]
key A
await PRESS S TO START
png $top/docs/title.png
key S
await LOGIN NAME
type KOLPEN.03
key Enter
await CLASS SECTION
type OPB
key Enter
await PRESS C
key C
await SPEED
type 2
key Enter
await @19,12 XXXXX
png $top/docs/spelling.png
SCRIPT
