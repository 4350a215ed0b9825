#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the README's pictures with the program itself: the title screen, a spelling screen and
# the student page in a browser and the class report.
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
tests="$(dirname "$binary")/tests/lexomar_browser_tests"
if [ -x "$tests" ] && [ -x /usr/bin/chromium ]; then
  LEXOMAR_PAGE_PICTURE="$top/docs/browser.png" "$tests" \
    --gtest_filter='BrowserPage.*' > /dev/null
fi

# The class report of a made-up class: scripted runs of the drill whose wrong tries come from a
# fixed seed, some stopped part way, then the HTML page in headless Chromium.
mkdir "$work/class"
cd "$work/class"
"$binary" --nouns-template > "$work/nouns.csv"
class_run() {  # LOGIN SECTION LAST-NOUN SEED
  awk -F, -v login="$1" -v section="$2" -v last="$3" -v seed="$4" '
    function marker(place) { return "await @19," (10 * (place - 1) + 2) " XXXXX\nkey Space\n" }
    function other(place) { return place % 4 + 1 }
    BEGIN {
      srand(seed)
      split("ES S IES OTHER", labels, " "); for (k = 1; k <= 4; k++) spelling[labels[k]] = k
      split("S Z EZ OTHER", labels, " "); for (k = 1; k <= 4; k++) ending[labels[k]] = k
      printf "await CAPS LOCK ON\nkey A\nawait PRESS S TO START\nkey S\n"
      printf "await LOGIN NAME\ntype %s\nkey Enter\nawait CLASS SECTION\ntype %s\nkey Enter\n", login, section
      printf "await PRESS C\nkey C\nawait SPEED\ntype 3\nkey Enter\n"
    }
    NR == 1 || NR > last + 1 { next }
    {
      s = spelling[$3]; p = ending[$4]; word = $NF == "PLURAL" ? $2 : $1
      if (rand() < 0.3) printf "%s", marker(other(s)) "await @15,10 WRONG\nwait 4001\n"
      printf "%s", marker(s) "await @6,9 PRONUNCIATION\n"
      if (rand() < 0.3) printf "%s", marker(other(p)) "await @15,10 WRONG\nwait " (p == 1 ? 3000 : 3001) "\n"
      printf "%s", marker(p)
      if (rand() < 0.25) printf "await @21,1   AND COMPLETE\ntype %s\nkey Enter\nawait THESE LETTERS\nkey Enter\n", $1 "X"
      printf "await @21,1   AND COMPLETE\ntype %s\nkey Enter\nawait PRESS <ENTER>\nkey Enter\n", word
      printf "await PRESS ANY KEY TO CONTINUE\nkey Space\n"
    }
    END {
      if (last < 95) printf "await @19,2 XXXXX\nkey F10\n"
      printf "await YOUR CHOICE\ntype 1\nkey Enter\n"
    }' "$work/nouns.csv" | "$binary" --script - > /dev/null
}
class_run ANNA OPA 95 1
class_run BERT OPA 40 2
class_run CARLA OPB 95 3
class_run DAVID OPB 12 4
class_run EMMA OPC 95 5
class_run FINN OPC 60 6
class_run GRETA OPA 95 7
class_run BERT OPA 95 8
cd "$work"
"$binary" report --html report.html class > /dev/null
chromium --headless --no-sandbox --disable-gpu --user-data-dir="$work/profile" \
  --hide-scrollbars --window-size=860,1500 --screenshot="$top/docs/report.png" \
  "file://$work/report.html" 2> /dev/null
