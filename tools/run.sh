#!/usr/bin/env bash
# Installs what is missing, builds LEXOMAR and starts the drill: in a window where a display can
# be opened, else in this terminal. Arguments go to lexomar (for example --terminal).
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/tools/install-deps.sh"
cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build "$top/build" -j "$(nproc)" --target lexomar
exec "$top/build/lexomar" "$@"
