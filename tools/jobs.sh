# Sourced by run.sh and test.sh: sets `jobs` from KEL_JOBS, how many compilers (and tests) run at
# once, by default the number of processors; any other value than a positive number ends the script.
jobs="${KEL_JOBS:-$(nproc)}"
case "$jobs" in
  "" | *[!0-9]* | 0) echo "KEL_JOBS must be a positive number, not '$jobs'" >&2; exit 2 ;;
esac
