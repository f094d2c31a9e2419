#!/usr/bin/env bash
# The check that no test wrote into the build folder: the program's own folder there (its data,
# "Step Motors", its work files) or anything else the build made. test.sh lists the folder before
# the tests and compares after them, whatever ran side by side:
#   tools/build-folder-check.sh list BUILD_FOLDER > LISTING
#   tools/build-folder-check.sh compare BUILD_FOLDER LISTING
# compare names every file or folder that appeared, changed or went, and fails if there is one.
set -euo pipefail
mode="${1:-}"
build="${2:-}"

# Every file with its size and time of change and every folder, sorted by name; not what ctest
# itself writes (Testing/), the build's bookkeeping and objects (CMakeFiles/), nor the lists of
# tests the test binaries give ctest as it starts.
list_folder() {
  (cd "$build" && find . \( -path ./Testing -o -name CMakeFiles -o -name '*_tests.cmake' \) -prune -o \
     \( -type d -printf '%P/\tfolder\tfolder\n' \) -o -printf '%P\t%s\t%T@\n') |
    LC_ALL=C sort -t $'\t' -k1,1
}

case "$mode" in
  list)
    list_folder
    ;;
  compare)
    listing="$3"
    # The name, then its size and time before and after ("-" where it is missing).
    report=$(LC_ALL=C join -t $'\t' -a 1 -a 2 -e - -o 0,1.2,1.3,2.2,2.3 "$listing" <(list_folder) |
      awk -F '\t' '$2 != $4 || $3 != $5 {
        what = $2 == "-" ? "appeared" : $4 == "-" ? "went" : "changed"
        when = $5 ~ /^[0-9.]+$/ ? strftime(" (written %H:%M:%S)", $5) : ""
        print "  " what ": " $1 when
      }')
    if [ -n "$report" ]; then
      echo "Tests wrote into the build folder $build, where no test may write (a test has a program"
      echo "folder of its own, see tests/support/TestProgramFolder.h; anything else goes in a temporary one):"
      echo "$report"
      exit 1
    fi
    echo "No test wrote into the build folder."
    ;;
  *)
    echo "usage: $0 list BUILD_FOLDER | compare BUILD_FOLDER LISTING" >&2
    exit 2
    ;;
esac
