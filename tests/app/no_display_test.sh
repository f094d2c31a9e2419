#!/usr/bin/env bash
# Starts the real program where no display takes its windows, as on a server or over a plain ssh
# login: it says in one line what to do and ends with status 1, not with the toolkit's abort. A
# platform chosen explicitly still starts it without a display.
set -u
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/own_program_folder.sh"
own_program_folder "$1" "$work/program" || exit 1
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
: >"$work/empty.auth"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY XDG_SESSION_TYPE
readonly line="Kel Kinvora needs a display: start it in a graphical session (X or Wayland), or on a virtual display with xvfb-run -a ./run.sh (xvfb-run comes with the Debian packages xvfb and xauth)."
failed=0

# What, the lines before the program's own that the X library prints (the server's reason for a
# refusal), then the command that starts the program with no display.
refused() {
  local what="$1" before="$2"; shift 2
  local out status
  out=$("$@" 2>&1); status=$?
  if [ "$out" != "$before$line" ] || [ $status -ne 1 ]; then
    printf 'FAIL: %s: status %s, output:\n%s\n' "$what" "$status" "$out"; failed=1
  fi
}
refused "no DISPLAY" "" env -u DISPLAY "$kel"
refused "a DISPLAY no server serves" "" env DISPLAY=:65000 "$kel"
refused "an X server that refuses the program's cookie" \
  $'Authorization required, but no authorization protocol specified\n\n' \
  bash "$(dirname "$0")/with_display.sh" bash -c 'XAUTHORITY="$1" "$2"' _ "$work/empty.auth" "$kel"

# What, then the command: the program must still run when the time is up, the line not given.
started() {
  local what="$1"; shift
  local out status
  out=$(timeout 5 "$@" 2>&1); status=$?
  if [ $status -ne 124 ] || [[ "$out" == *"needs a display"* ]]; then
    printf 'FAIL: %s: status %s (124: still running), output:\n%s\n' "$what" "$status" "$out"; failed=1
  fi
}
started "QT_QPA_PLATFORM=offscreen" env -u DISPLAY QT_QPA_PLATFORM=offscreen "$kel"
started "-platform offscreen" env -u DISPLAY "$kel" -platform offscreen

[ $failed -eq 0 ] && echo "without a display the program said what to do"
exit $failed
