#!/usr/bin/env bash
# Ends the real program with a signal while it works with a simulated drive, and reads what the
# drive got: the program ends through its close, as by its close box. A held jog gets its stop
# before the port closes, a Send All under way ends (the drive enabled again), the settings file
# is written and the program ends with status 0, whichever of SIGTERM, SIGHUP and SIGINT came; a
# signal also ends it while a modal box, which blocks the close box, is up.
set -u
sim_drive="$2"
suppressions="$3"
program=$(mktemp -d)
trap 'rm -rf "$program"' EXIT
source "$(dirname "$0")/own_program_folder.sh"
own_program_folder "$1" "$program" || exit 1
unset QT_QPA_PLATFORM
export ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="suppressions=$suppressions:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
command -v xdotool >/dev/null || { echo "xdotool missing"; exit 1; }

bash "$(dirname "$0")/with_display.sh" bash -s "$kel" "$sim_drive" <<'SCRIPT'
set -u
kel="$1"; sim_drive="$2"
root=$(mktemp -d)
trap 'leave; rm -rf "$root"' EXIT
failures=0
fail() { echo "  $*"; failures=$((failures + 1)); }

# The id of the first shown window whose title matches, within 10 s.
window() {
  local id
  for i in $(seq 1 100); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}
# Presses keys in the window whose title matches.
keys() {
  local id
  id=$(window "$1") || { echo "no window '$1'"; return 1; }
  shift
  xdotool windowfocus --sync "$id" key --delay 100 "$@"
}
# True once the drive's log has a line matching the pattern after line `from`, within `seconds`
# (10 unless given). The log is followed as it grows, so the match is seen as soon as it is written.
logged() {
  local pattern="$1" from="${2:-0}"
  grep -m1 -qE "$pattern" < <(timeout "${3:-10}" tail -n +"$((from + 1))" -F "$work/drive.log" 2>/dev/null)
}
lines() { wc -l <"$work/drive.log"; }

# Ends what a case left running, so that no window of it is found by the next; a case that failed
# shows what the program and the drive wrote to their error output, as its folder goes at the end.
pid=""; simpid=""; work=""; before=0
leave() {
  for p in $pid $simpid; do kill -KILL "$p" 2>/dev/null && wait "$p" 2>/dev/null; done
  pid=""; simpid=""
  if [ -n "$work" ] && [ $failures -gt $before ]; then
    for f in kel.err sim.err; do
      [ -s "$work/$f" ] && { echo "  $f:"; sed 's/^/    /' "$work/$f"; }
    done
  fi
  work=""; before=$failures
}
# A Travix project through the start-up dialog's Launch Now, on the simulated drive.
start() {
  leave
  work="$root/$1"; shift
  mkdir -p "$work/config" "$work/data" "$work/run"; chmod 700 "$work/run"
  export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/run"
  "$sim_drive" --log "$work/drive.log" "$@" </dev/null >"$work/sim.out" 2>"$work/sim.err" &
  simpid=$!
  for i in $(seq 1 50); do [ -s "$work/sim.out" ] && break; sleep 0.1; done
  printf '[Kinvora Ports]\nPort1=%s\n' "$(head -1 "$work/sim.out")" >"$work/config/kinvora.ini"
  touch "$work/drive.log"
  "$kel" 2>"$work/kel.err" &
  pid=$!
  keys "^Kel Kinvora Startup$" Tab space || return 1
  local type
  type=$(window "^Control Type Selection$") || { echo "no type selection"; return 1; }
  # The last option of the steppers' frame: Travix.
  xdotool mousemove --sync --window "$type" 195 205 click 1
  keys "^Control Type Selection$" Return || return 1
  window "^Kel Kinvora - " >/dev/null || { echo "no main window"; return 1; }
}
# Run > Jog Motor, the menu given time to open.
jogMenu() {
  keys "^Kel Kinvora - " alt+r || return 1
  sleep 0.5
  xdotool key j
}
# Run > Jog Motor on a project not yet sent: the question offers Send All, its Yes starts it.
sendAllFromJog() {
  jogMenu || return 1
  keys "^Run Jog$" Return || return 1   # "The changes you made have not been sent": Send All
  keys "^Kel Kinvora$" Return || return 1   # "Downloading will overwrite ...": Yes
}
# The signal, then the end: status 0, the settings written, no sanitizer report.
endBy() {
  signalled=$(lines)
  kill "-$1" "$pid"
  for i in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then fail "the program did not end on SIG$1"; return; fi
  wait "$pid"; local status=$?
  pid=""
  [ $status -eq 0 ] || fail "the program ended with status $status on SIG$1"
  grep -q '^\[Kinvora General\]' "$work/config/kinvora.ini" || fail "the settings were not written"
  if grep -qE "ERROR: (Address|Leak)Sanitizer|runtime error:" "$work/kel.err"; then fail "sanitizer report"; fi
}

readonly stop="01 1F 00 00 00 00 20 00"

# A jog held on the right arrow, then the signal: the stop reaches the drive after the jog and
# nothing follows it on the velocity command.
for sig in TERM HUP INT; do
  echo "jog held, SIG$sig"
  start "jog-$sig" || { fail "could not start"; continue; }
  sendAllFromJog || { fail "no Send All"; continue; }
  keys "^Download Status$" Return || { fail "the Send All did not end"; continue; }
  jogMenu || { fail "no jog window"; continue; }
  main=$(window "^Kel Kinvora - ")
  # The right arrow of the Jog Motor window, which opens in the middle of the work area; it takes
  # presses once the window has opened.
  jogging=false
  for try in 1 2 3 4 5; do
    from=$(lines)
    xdotool mousemove --sync --window "$main" 306 204 mousedown 1
    if logged "^01 1F (0[1-9A-F]|[1-9A-F].) " "$from" 2; then jogging=true; break; fi
    xdotool mouseup 1
  done
  $jogging || { fail "the jog did not start"; continue; }
  jogged=$(lines)
  endBy "$sig"
  xdotool mouseup 1
  tail -n +"$((jogged + 1))" "$work/drive.log" | grep -q "^$stop$" || fail "no stop after the jog"
  last=$(grep "^01 1F " "$work/drive.log" | tail -1)
  [ "$last" = "$stop" ] || fail "the last velocity command was '$last'"
done

# A Send All under way, then the signal: it ends as at the close box, the drive enabled again.
echo "Send All under way, SIGTERM"
if start sendall --reply-delay 40 && sendAllFromJog; then
  if logged "^01 77 01 00 79 00$"; then
    endBy TERM
    # The signal came before the end of the Send All: the enable follows it.
    tail -n +"$((signalled + 1))" "$work/drive.log" | grep -q "^01 77 00 00 78 00$" || { fail "the drive was not enabled again"; echo "  signalled after line $signalled:"; sed "s/^/    /" "$work/drive.log"; }
  else
    fail "the Send All did not start"
  fi
else
  fail "could not start"
fi

# A modal box up (it blocks the close box): the signal still ends the program.
echo "a question up, SIGTERM"
if start box; then
  if jogMenu && window "^Run Jog$" >/dev/null; then endBy TERM; else fail "no question"; fi
else
  fail "could not start"
fi

leave
[ $failures -eq 0 ] && echo "every signal ended the program through its close"
exit $((failures > 0))
SCRIPT
