#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every source file of LEXOMAR names its licence on its first line (after a shebang):
#   // SPDX-License-Identifier: GPL-3.0-or-later     C++ sources and headers
#   # SPDX-License-Identifier: GPL-3.0-or-later      CMake files and scripts
#   // SPDX-License-Identifier: GPL-3.0-or-later     the server's pages' scripts
#   /* SPDX-License-Identifier: GPL-3.0-or-later */  their style sheets
#   <!-- SPDX-License-Identifier: GPL-3.0-or-later --> the pages themselves
#
#   tools/licence-headers.sh [SOURCE_DIR]         lists each file without the line; exit 1 if any
#   tools/licence-headers.sh --add [SOURCE_DIR]   puts the line into each file without it
#
# The files are those git knows or would add (tracked, and new ones not ignored), so that a file
# not yet committed is held to the same rule; outside a git checkout, every file under the folder
# but the build folders.
set -euo pipefail

add=false
if [ "${1:-}" = --add ]; then
  add=true
  shift
fi
root=${1:-$(dirname "$0")/..}
cd "$root"

identifier='SPDX-License-Identifier: GPL-3.0-or-later'

list_files() {
  if git rev-parse --is-inside-work-tree > /dev/null 2>&1; then
    git ls-files -z --cached --others --exclude-standard
  else
    find . -path './build*' -prune -o -path ./.git -prune -o -type f -printf '%P\0'
  fi
}

missing=0
while IFS= read -r -d '' file; do
  [ -f "$file" ] || continue  # deleted from the work tree but still in the index
  # The first two lines, read by the shell itself: a few hundred files take no time.
  first='' second='' end=''
  { IFS= read -r first || true; IFS= read -r second || true; } < "$file" 2> /dev/null
  case "$file" in
    *.cpp | *.h | *.js) comment='//' ;;
    *.css) comment='/*' end=' */' ;;
    *.html) comment='<!--' end=' -->' ;;
    CMakeLists.txt | */CMakeLists.txt | *.cmake | *.sh) comment='#' ;;
    *)
      # A script of another name (.ci/run) is known by its shebang; anything else is no source.
      [[ $first == '#!'* ]] || continue
      comment='#'
      ;;
  esac
  line="$comment $identifier$end"
  # The licence line is the first line, or the second after a shebang.
  if [[ $first == '#!'* ]]; then
    at=2 found=$second
  else
    at=1 found=$first
  fi
  [ "$found" != "$line" ] || continue
  if $add; then
    if [ "$at" -eq 2 ]; then
      sed -i "1a\\$line" "$file"
    else
      sed -i "1i\\$line" "$file"
    fi
  else
    echo "$file: line $at is not '$line'" >&2
    missing=$((missing + 1))
  fi
done < <(list_files)

if [ "$missing" -gt 0 ]; then
  echo "$missing source files without the licence line; tools/licence-headers.sh --add puts it in" >&2
  exit 1
fi
