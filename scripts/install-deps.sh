#!/usr/bin/env bash
# Installs the Debian 12 packages Belexa needs to build, test (fuzzing with clang included) and
# show its window.
set -euo pipefail
packages=(build-essential cmake qt6-base-dev qt6-base-dev-tools libgl1-mesa-dev libsqlite3-dev
          xvfb xauth fonts-dejavu-core clang libclang-rt-14-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
