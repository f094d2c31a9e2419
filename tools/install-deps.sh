#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
set -euo pipefail
want=(cmake ninja-build g++ clang libclang-rt-14-dev
      qt6-base-dev qt6-serialport-dev libqt6sql6-sqlite libqt6svg6
      libgtest-dev libgmock-dev libbenchmark-dev
      xvfb xauth xdotool imagemagick poppler-utils fonts-dejavu-core)
missing=()
for p in "${want[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y --no-install-recommends "${missing[@]}"
