#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing for running, builds the drill alone (no tests, no benchmarks) and
# starts it: in a window where a display can be opened, else in this terminal. Arguments go to
# lexomar (for example --terminal).
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/tools/install-deps.sh" run
cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLEXOMAR_TESTS=OFF \
  -DLEXOMAR_BENCH=OFF > /dev/null
cmake --build "$top/build" -j "$(nproc)" --target lexomar
exec "$top/build/lexomar" "$@"
