#!/usr/bin/env bash
# Builds a Release build in build/ and starts the program with the given arguments. KEL_JOBS sets
# how many compilers run at once (default: the number of processors).
set -euo pipefail
# The script works from its own folder: a project named by a relative path is taken from the
# folder it was started in. Switches ("-..." and "/DEBUG") and absolute paths pass unchanged.
args=()
for arg in "$@"; do
  case "$arg" in
    "" | -* | /*) args+=("$arg") ;;
    *) args+=("$PWD/$arg") ;;
  esac
done
cd "$(dirname "$0")"
source tools/jobs.sh
./tools/install-deps.sh --build
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DKEL_BUILD_TESTS=OFF >/dev/null
cmake --build build --target kel -j "$jobs"
exec ./build/kel "${args[@]}"
