#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# `cmake --install` of the build as the prefix /usr into a staging folder (DESTDIR, so that the
# service's options under /etc go there too): every file checked.
#   staged_install_test.sh BUILD_DIR SOURCE_DIR VERSION FRONTENDS
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
DESTDIR=$stage cmake --install "$build" --prefix /usr > "$stage/install.log" ||
  { cat "$stage/install.log"; exit 1; }
rm "$stage/install.log"
"$here/check_installed_tree.sh" "$stage" "$2" "$3" "$4"
