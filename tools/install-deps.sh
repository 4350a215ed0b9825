#!/usr/bin/env bash
# Installs what building and testing LEXOMAR needs, from Debian's packages. Idempotent: packages
# already there are left alone, and nothing is fetched when nothing is missing.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  libgtest-dev
  libpng-dev
  libsdl2-dev
  libncurses-dev
  tmux
  clang
  dpkg-dev fakeroot lintian man-db file desktop-file-utils
)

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
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
