#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# One fuzz target, the same way every time: it replays its whole seed corpus, then runs a fixed
# number of inputs made from a fixed seed, so that the same tree always gives the same result.
# The test command runs this for every target (as the CTest tests of the fuzz build, label
# fuzz); random fuzzing for a length of time is tools/fuzz.sh SECONDS, and what it finds becomes
# a seed.
#
#   tools/fuzz-replay.sh BINARY SEEDS RUNS ARTIFACTS [DICTIONARY]
#
# Fails (non-zero exit) on any crash, leak, timeout, out-of-memory or sanitizer report; the input
# that caused it is kept under ARTIFACTS and named in the output. New inputs go to a scratch
# folder that is removed at the end: the committed corpus never grows.
set -euo pipefail

if [ $# -lt 4 ] || [ $# -gt 5 ]; then
  echo "usage: tools/fuzz-replay.sh BINARY SEEDS RUNS ARTIFACTS [DICTIONARY]" >&2
  exit 2
fi
binary=$1 seeds=$2 runs=$3 artifacts=$4 dictionary=${5:-}
target=$(basename "$binary" _fuzz)
if [ ! -x "$binary" ] || [ ! -d "$seeds" ]; then
  echo "fuzz: no target $binary or no seed corpus $seeds" >&2
  exit 1
fi

scratch="$(mktemp -d "${TMPDIR:-/tmp}/lexomar-fuzz-$target.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$artifacts" "$scratch/new" "$scratch/tmp"
options=(-seed=1 -runs="$runs" -timeout=60 -rss_limit_mb=2048 -print_final_stats=1
  -artifact_prefix="$artifacts/$target-")
[ -n "$dictionary" ] && options+=(-dict="$dictionary")
log="$scratch/log"
status=0
# New inputs go to the first folder, the scratch one; the seeds are only read. The targets'
# own sandbox folders go under the scratch folder too, so that none outlives a crash.
TMPDIR="$scratch/tmp" ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=0 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  "$binary" "${options[@]}" "$scratch/new" "$seeds" > "$log" 2>&1 || status=$?
grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb)' "$log" || true
# A sanitizer report that did not stop the run still fails it.
if [ "$status" -ne 0 ] ||
  grep -qE 'runtime error:|ERROR: (Address|Leak|Undefined)Sanitizer|ERROR: libFuzzer' "$log"; then
  echo "fuzz: $target FAILED (exit $status); the report:" >&2
  grep -E -A30 'runtime error:|ERROR:|fault' "$log" | head -60 >&2 || tail -40 "$log" >&2
  grep -E 'Test unit written to' "$log" >&2 || true
  exit 1
fi
echo "fuzz: $target replayed its seeds and ran $runs inputs from seed 1 without a finding"
