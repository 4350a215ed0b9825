#!/usr/bin/env bash
# Makes the README's pictures with the program itself: the title screen, a spelling screen and
# the student page in a browser.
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

# The student page of `lexomar serve` in headless Chromium, from the browser test's run.
tests="$(dirname "$binary")/tests/lexomar_tests"
if [ -x "$tests" ] && [ -x /usr/bin/chromium ]; then
  LEXOMAR_PAGE_PICTURE="$top/docs/browser.png" "$tests" \
    --gtest_filter='BrowserPage.*' > /dev/null
fi
