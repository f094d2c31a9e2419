#!/usr/bin/env bash
# Installs the Debian packages that are missing: those of the plain build (`--build`, what ./run.sh
# needs) or those of the build and the tests (`--test`, what ./test.sh needs; the default). Run as
# root it needs no sudo; otherwise it uses sudo.
set -euo pipefail
build=(cmake ninja-build g++ libxcb1-dev
       qt6-base-dev qt6-serialport-dev libqt6sql6-sqlite libqt6svg6 fonts-dejavu-core)
test=(clang libclang-rt-14-dev libgtest-dev libgmock-dev libbenchmark-dev
      xvfb xauth xdotool imagemagick poppler-utils)
case "${1:---test}" in
  --build) want=("${build[@]}") ;;
  --test) want=("${build[@]}" "${test[@]}") ;;
  *) echo "usage: $0 [--build | --test]" >&2; exit 2 ;;
esac
missing=()
for p in "${want[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
as_root=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    echo "These packages are missing: ${missing[*]}" >&2
    echo "Install them as root (su -c 'apt-get install ${missing[*]}'), or run this script as root." >&2
    exit 1
  fi
  as_root=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
