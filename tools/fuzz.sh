#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer targets with clang and runs each one for SECONDS (default 60) on a scratch
# copy of its seed corpus, so that the committed corpus never grows. Fails (non-zero exit) on any
# crash, leak, timeout, out-of-memory or sanitizer report; the input that caused it is kept under
# the build folder and named in the output: add it to the target's seeds (fuzz/corpus/TARGET)
# once its fault is mended.
#
#   tools/fuzz.sh [SECONDS]
#   tools/fuzz.sh replay        # what the test command runs: the seeds, then fixed inputs from a
#                               # fixed seed (tools/fuzz-replay.sh), the same result every time
#   LEXOMAR_FUZZ_BUILD=/tmp/build-fuzz tools/fuzz.sh 600   # another build folder, ten minutes each
#   LEXOMAR_FUZZ_TARGETS="script" tools/fuzz.sh            # only some of the targets
#
# It installs nothing: tools/install-deps.sh test installs clang.
set -euo pipefail

seconds=${1:-60}
if [ "$seconds" != replay ] && ! [[ "$seconds" =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: tools/fuzz.sh [SECONDS|replay]  (a whole number of seconds per target)" >&2
  exit 2
fi
top="$(cd "$(dirname "$0")/.." && pwd)"
build=${LEXOMAR_FUZZ_BUILD:-$top/build-fuzz}
read -r -a targets <<< "${LEXOMAR_FUZZ_TARGETS:-line_input draw_macro script scores_file noun_file key_message scores_reader teacher_request forwarded_headers tls_files}"

if ! command -v clang++ > /dev/null; then
  echo "fuzz: clang++ is not installed (tools/install-deps.sh test installs it)" >&2
  exit 1
fi
# A folder configured before with another compiler cannot be switched to clang in place.
if [ -f "$build/CMakeCache.txt" ] &&
  ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++' "$build/CMakeCache.txt"; then
  echo "fuzz: $build was configured with another compiler; remove it or set LEXOMAR_FUZZ_BUILD" >&2
  exit 1
fi

echo "== configure and build the fuzz targets in $build"
CXX=clang++ cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLEXOMAR_FUZZ=ON \
  -DLEXOMAR_TESTS=OFF -DLEXOMAR_BENCH=OFF > /dev/null
cmake --build "$build" -j "$(nproc)" --target lexomar_fuzz_targets

if [ "$seconds" = replay ]; then
  tests=()
  for target in "${targets[@]}"; do tests+=("fuzz_$target"); done
  filter=$(IFS='|'; echo "^(${tests[*]})\$")
  exec ctest --test-dir "$build" -L '^fuzz$' -R "$filter" -j "$(nproc)" --output-on-failure
fi

scratch="$(mktemp -d "${TMPDIR:-/tmp}/lexomar-fuzz.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
artifacts="$build/fuzz-artifacts"
mkdir -p "$artifacts"

failed=()
for target in "${targets[@]}"; do
  binary="$build/fuzz/${target}_fuzz"
  seeds="$top/fuzz/corpus/$target"
  if [ ! -x "$binary" ] || [ ! -d "$seeds" ]; then
    echo "fuzz: no target or no seed corpus for '$target'" >&2
    failed+=("$target")
    continue
  fi
  corpus="$scratch/$target"
  mkdir -p "$corpus"
  cp "$seeds"/* "$corpus"/
  options=(-max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048 -print_final_stats=1
    -artifact_prefix="$artifacts/$target-")
  [ -f "$top/fuzz/$target.dict" ] && options+=(-dict="$top/fuzz/$target.dict")
  log="$scratch/$target.log"
  echo "== $target for $seconds s"
  status=0
  # The targets' own sandbox folders go under the scratch folder, so that none outlives a crash.
  mkdir -p "$scratch/tmp"
  TMPDIR="$scratch/tmp" ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=0 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$binary" "${options[@]}" "$corpus" > "$log" 2>&1 || status=$?
  grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb)' "$log" || true
  # A sanitizer report that did not stop the run still fails it.
  if [ "$status" -ne 0 ] || grep -qE 'runtime error:|ERROR: (Address|Leak|Undefined)Sanitizer|ERROR: libFuzzer' "$log"; then
    echo "fuzz: $target FAILED (exit $status); the report:" >&2
    grep -E -A30 'runtime error:|ERROR:|fault' "$log" | head -60 >&2 || tail -40 "$log" >&2
    grep -E 'Test unit written to' "$log" >&2 || true
    failed+=("$target")
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: failed: ${failed[*]} (inputs kept in $artifacts)" >&2
  exit 1
fi
echo "fuzz: all targets ran $seconds s each without a finding"
