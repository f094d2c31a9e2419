#!/usr/bin/env bash
# Starts the real program on a virtual display, closes its start-up dialog with the close box
# (which ends the program) and checks that it ends with status 0 and, in the sanitizer build,
# without a report of the address, leak or undefined-behaviour sanitizers.
set -u
send_close="$2"
suppressions="$3"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/own_program_folder.sh"
own_program_folder "$1" "$work/program" || exit 1
unset QT_QPA_PLATFORM
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
export ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="suppressions=$suppressions:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

command -v xdotool >/dev/null || { echo "xdotool missing"; exit 1; }
bash "$(dirname "$0")/with_display.sh" bash -c '
  kel="$1"; send_close="$2"; log="$3"
  "$kel" 2>"$log" & pid=$!
  for i in $(seq 1 150); do
    id=$(xdotool search --name "^Kel Kinvora Startup$" 2>/dev/null | head -1)
    [ -n "$id" ] && break
    sleep 0.1
  done
  if [ -z "$id" ]; then
    echo "start-up dialog not found"; kill $pid; exit 1
  fi
  "$send_close" "$id" || { echo "could not send the close"; kill $pid; exit 1; }
  for i in $(seq 1 300); do
    kill -0 $pid 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 $pid 2>/dev/null; then
    echo "the program did not end"; kill $pid; exit 1
  fi
  wait $pid
' _ "$kel" "$send_close" "$work/stderr"
status=$?
cat "$work/stderr"
if [ $status -ne 0 ]; then
  echo "exit status $status"; exit 1
fi
if grep -qE "ERROR: (Address|Leak)Sanitizer|runtime error:" "$work/stderr"; then
  echo "sanitizer report"; exit 1
fi
echo "ended with status 0"
