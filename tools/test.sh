#!/usr/bin/env bash
# Builds LEXOMAR warnings-clean, runs each fuzz target for a minute, and runs every test twice: in
# a normal build and in a build with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
jobs=$(nproc)

# The fuzz targets first, so that the test runs' summaries close the output
# (longer runs by hand: tools/fuzz.sh SECONDS).
echo "== fuzz targets"
tools/fuzz.sh "${LEXOMAR_FUZZ_SECONDS:-60}"

for variant in normal sanitize; do
  folder=build-test-$variant
  flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_COMPILE_WARNING_AS_ERROR=ON)
  [ "$variant" = sanitize ] && flags+=(-DLEXOMAR_SANITIZE=ON)
  echo "== $variant build"
  cmake -S . -B "$folder" "${flags[@]}" > /dev/null
  cmake --build "$folder" -j "$jobs"
  echo "== $variant tests"
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir "$folder" --output-on-failure -j "$jobs"
done
