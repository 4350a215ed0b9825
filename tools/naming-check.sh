#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks that every function and method of our own sources is named in the one style of the
# tree (.clang-tidy: functions as StartProgram, methods as setPixel), with clang-tidy's
# readability-identifier-naming alone, over the compile commands of a clang build, one file a
# core at a time. Fails on any finding.
#
#   tools/naming-check.sh BUILD-FOLDER   # a build configured with CMAKE_EXPORT_COMPILE_COMMANDS
#
# It installs nothing: tools/install-deps.sh test installs clang-tidy.
set -euo pipefail

if [ $# -ne 1 ] || [ ! -f "$1/compile_commands.json" ]; then
  echo "usage: tools/naming-check.sh BUILD-FOLDER  (a folder with compile_commands.json)" >&2
  exit 2
fi
top="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "$1" && pwd)"
# Our sources, not the build's generated ones; their headers are reached through the build's
# layer folders (cmake/layers.cmake) or directly under src/ and tests/.
run-clang-tidy -quiet -p "$build" -j "$(nproc)" \
  -header-filter="^($top/(src|tests|bench|fuzz)/|$build/layers/)" \
  "^$top/(src|tests|bench|fuzz)/" > "$build/naming-check.log" 2>&1 || {
  sed 's/\x1b\[[0-9;]*m//g' "$build/naming-check.log" | grep -E "(warning|error):" | sort -u >&2
  echo "naming-check: names out of the tree's style (all of it: $build/naming-check.log)" >&2
  exit 1
}
