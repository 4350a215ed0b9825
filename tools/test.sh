#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds LEXOMAR warnings-clean, runs each fuzz target on its seeds and a fixed number of inputs
# from a fixed seed (the same result every time; random fuzzing by time is tools/fuzz.sh
# SECONDS, by hand), and runs every test four times: in a normal g++ build, in a clang build,
# in a build as on a machine without SDL2 and ncursesw (no window, no terminal), and in a build
# with AddressSanitizer and UndefinedBehaviorSanitizer. Each test run has a temporary folder of its own, which must be
# empty again when its tests are over: a test that leaves something behind fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh test
jobs=$(nproc)
# Most tests wait on a program they drive more than they compute: twice the cores keeps the
# machine busy, and every test is written to pass so loaded.
test_jobs=$((2 * jobs))

# The fuzz targets first, so that the test runs' summaries close the output.
echo "== fuzz targets ($(date +%T))"
fuzz_scratch=$(mktemp -d "${TMPDIR:-/tmp}/lexomar-fuzz-tests.XXXXXX")
TMPDIR=$fuzz_scratch tools/fuzz.sh replay
rmdir "$fuzz_scratch" || { echo "== the fuzz targets left files in $fuzz_scratch" >&2; exit 1; }

for variant in normal clang bare sanitize; do
  folder=build-test-$variant
  flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_COMPILE_WARNING_AS_ERROR=ON)
  # The benchmarks are built (warnings-clean) once, in the normal build: they run by hand.
  [ "$variant" != normal ] && flags+=(-DLEXOMAR_BENCH=OFF)
  # What a report needs of debugging information is the lines (-g1), in the normal build and in
  # the sanitizer build, whose reports name them; the clang and bare builds go without. The
  # sanitizer build is optimized only as far as debugging allows (-Og): optimizing the
  # instrumented Beast templates at -O1 doubled the time of the whole build. So a machine of two
  # cores builds all four well within the time CI has.
  flags_of_variant=(-O2 -g1)
  [ "$variant" = clang ] || [ "$variant" = bare ] && flags_of_variant=(-O2)
  [ "$variant" = sanitize ] && flags_of_variant=(-Og -g1) && flags+=(-DLEXOMAR_SANITIZE=ON)
  flags+=(-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="${flags_of_variant[*]} -DNDEBUG")
  [ "$variant" = bare ] && flags+=(-DLEXOMAR_WINDOW=OFF -DLEXOMAR_TERMINAL=OFF)
  compiler=g++
  [ "$variant" = clang ] && compiler=clang++
  echo "== $variant build ($(date +%T))"
  CXX=$compiler cmake -S . -B "$folder" "${flags[@]}" > /dev/null
  cmake --build "$folder" -j "$jobs"
  [ "$variant" = clang ] && tools/naming-check.sh "$folder"
  echo "== $variant tests ($(date +%T))"
  scratch=$(mktemp -d "${TMPDIR:-/tmp}/lexomar-tests.XXXXXX")
  status=0
  TMPDIR=$scratch ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir "$folder" --output-on-failure -j "$test_jobs" || status=$?
  left=$(find "$scratch" -mindepth 1 -maxdepth 1 | sed "s|^$scratch/||" | sort)
  chmod -R u+rwx "$scratch" 2> /dev/null || true
  rm -rf "$scratch"
  if [ -n "$left" ]; then
    echo "== $variant tests left in the temporary folder:" >&2
    echo "$left" >&2
    exit 1
  fi
  [ "$status" -eq 0 ] || exit "$status"
done
