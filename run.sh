#!/usr/bin/env bash
# Builds a Release build in build/ and starts the program with the given arguments.
set -euo pipefail
cd "$(dirname "$0")"
./tools/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DKEL_BUILD_TESTS=OFF >/dev/null
cmake --build build --target kel
exec ./build/kel "$@"
