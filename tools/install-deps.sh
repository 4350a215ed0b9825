#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what LEXOMAR needs from Debian's packages, for the sets asked for:
#   tools/install-deps.sh run    building and running the drill (tools/run.sh)
#   tools/install-deps.sh test   that and the tests, fuzz targets and package checks (tools/test.sh)
# With no set named it installs the test set. Idempotent: packages already there are left
# alone, and nothing is fetched when nothing is missing.
set -euo pipefail

run_packages=(
  cmake g++ make pkg-config
  libpng-dev
  libsdl2-dev libx11-dev
  libncurses-dev
  libboost1.81-dev libssl-dev
  libcli11-dev
  libxlsxwriter-dev libminizip-dev
)
test_packages=(
  "${run_packages[@]}"
  libgtest-dev
  tmux
  strace
  xvfb xdotool
  clang clang-tidy
  dpkg-dev fakeroot lintian man-db file desktop-file-utils
  libboost-json1.81-dev
  chromium
  libreoffice-calc-nogui
  nodejs
)

sets=("$@")
[ ${#sets[@]} -gt 0 ] || sets=(test)
packages=()
for set in "${sets[@]}"; do
  case "$set" in
    run) packages+=("${run_packages[@]}") ;;
    test) packages+=("${test_packages[@]}") ;;
    *)
      echo "install-deps: unknown set '$set' (run or test)" >&2
      exit 2
      ;;
  esac
done

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "missing packages: ${missing[*]} (run as root, or install them with apt-get)" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
fi
