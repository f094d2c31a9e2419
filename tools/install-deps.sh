#!/usr/bin/env bash
# Installs the Debian packages that are missing: those of the plain build (`--build`, what ./run.sh
# needs) or those of the build and the tests (`--test`, what ./test.sh needs; the default). Run as
# root it needs no sudo; otherwise it uses sudo.
set -euo pipefail
build=(cmake ninja-build g++ libxcb1-dev
       qt6-base-dev qt6-serialport-dev libqt6sql6-sqlite libqt6svg6 fonts-dejavu-core)
# llvm brings llvm-symbolizer, without which a sanitizer's report shows bare addresses.
test=(clang libclang-rt-14-dev llvm libgtest-dev libgmock-dev libbenchmark-dev
      xvfb xauth xdotool imagemagick poppler-utils)
mode="${1:---test}"
case "$mode" in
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
    echo "Install them as root once, in the folder $(cd "$(dirname "$0")/.." && pwd):" >&2
    echo "  su -c './tools/install-deps.sh $mode'" >&2
    exit 1
  fi
  as_root=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
