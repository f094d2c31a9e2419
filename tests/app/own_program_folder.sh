# Sourced by the tests that start the real program. own_program_folder PROGRAM FOLDER makes FOLDER a
# program folder of the test's own: the executable beside a copy of the build's program data (its
# names in KEL_PROGRAM_DATA_NAMES, "|" between them), and sets `kel` to the executable there. What
# the program writes into its folder (work files, motors) so stays out of the build.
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
  kel="$to/$(basename "$1")"
}
