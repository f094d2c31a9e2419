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
