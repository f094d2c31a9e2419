#!/usr/bin/env bash
# Builds everything in build-test/ with clang, warnings as errors and the address and
# undefined-behaviour sanitizers, then runs every test. KEL_JOBS sets how many compilers and
# tests run at once (default: the number of processors). It fails also when a test wrote into
# build-test/.
set -euo pipefail
cd "$(dirname "$0")"
source tools/jobs.sh
./tools/install-deps.sh --test
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_COMPILER=clang++ -DKEL_SANITIZE=ON -DKEL_WERROR=ON -DKEL_BUILD_TESTS=ON >/dev/null
cmake --build build-test -j "$jobs"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cd build-test
# No test may write into the build folder: it is listed before the tests and compared after them.
listing=$(mktemp)
trap 'rm -f "$listing"' EXIT
../tools/build-folder-check.sh list "$PWD" >"$listing"
status=0
ctest --output-on-failure -j "$jobs" || status=$?
../tools/build-folder-check.sh compare "$PWD" "$listing" || status=1
exit $status
