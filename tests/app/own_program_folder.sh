# Sourced by the tests that start the real program. own_program_folder PROGRAM FOLDER makes FOLDER a
# program folder of the test's own: the executable beside a copy of the program data the build laid
# out beside it (its names in KEL_PROGRAM_DATA_NAMES, "|" between them), as the tests' main gives
# each test one, and sets `kel` to the executable there. What the program writes into its folder
# (work files, motors) so stays out of the build.
own_program_folder() {
  local from to name names
  from=$(dirname "$1")
  to="$2"
  mkdir -p "$to" || return 1
  # A hard link where the file system allows: the sanitizer build's executable is large.
  ln "$1" "$to/" 2>/dev/null || cp "$1" "$to/" || return 1
  IFS='|' read -ra names <<<"${KEL_PROGRAM_DATA_NAMES:?the names of the program data are not given}"
  for name in "${names[@]}"; do
    cp -R "$from/$name" "$to/" || return 1
  done
  # The user's own motors are not part of the shipped data.
  find "$to" -path '*/Special Motors/*' -delete || return 1
  kel="$to/$(basename "$1")"
}

# sanitized_program PROGRAM SUPPRESSIONS: the program in a program folder of the test's own (gone at
# the script's end), run on a display under the sanitizers' settings, with xdotool to drive it.
sanitized_program() {
  program=$(mktemp -d)
  trap 'rm -rf "$program"' EXIT
  own_program_folder "$1" "$program" || return 1
  unset QT_QPA_PLATFORM
  export ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="suppressions=$2:print_suppressions=0"
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  command -v xdotool >/dev/null || { echo "xdotool missing"; return 1; }
}
