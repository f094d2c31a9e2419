#!/usr/bin/env bash
# Kills the real program's main window as xkill does it while a motor runs on a simulated drive:
# the X server drops the program's connection and the toolkit ends the process at once with
# status 1. A held jog's stop and a running Quellix test's stop reach the drive all the same,
# written before the process ended (nothing else writes to the drive's line); a unit that no stop
# can reach, its device gone, is named on standard error.
set -u
sim_drive="$2"
source "$(dirname "$0")/own_program_folder.sh"
sanitized_program "$1" "$3" || exit 1

bash "$(dirname "$0")/with_display.sh" bash -s "$kel" "$sim_drive" "$(dirname "$0")" <<'SCRIPT'
set -u
kel="$1"; sim_drive="$2"
source "$3/drive_session.sh"

# The main window killed: the program ends at once through the toolkit's exit (status 1), with no
# sanitizer report. `killed` is the drive log's length at the kill.
killWindow() {
  local main status
  main=$(window "^Kel Kinvora - ") || { fail "no main window"; return 1; }
  killed=$(lines)
  xdotool windowkill "$main"
  for i in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then fail "the program did not end"; return 1; fi
  wait "$pid"; status=$?
  pid=""
  grep -q "The X11 connection broke" "$work/kel.err" || fail "the program did not end by its display connection"
  [ $status -eq 1 ] || fail "the program ended with status $status"
  noSanitizerReport
}
# The drive got one stop after the kill, and nothing was named.
stoppedOnce() {
  logged "^$stop$" "$killed" 5 || { fail "no stop after the kill"; return; }
  local stops
  stops=$(tail -n +"$((killed + 1))" "$work/drive.log" | grep -c "^$stop$")
  [ "$stops" -eq 1 ] || fail "$stops stops after the kill"
  if grep -q "No stop could reach" "$work/kel.err"; then fail "a unit was named though its stop went out"; fi
}
# A jog on the right arrow, held.
jogHeld() {
  sendAllFromJog || { fail "no Send All"; return 1; }
  keys "^Download Status$" Return || { fail "the Send All did not end"; return 1; }
  jogMenu || { fail "no jog window"; return 1; }
  holdJog || { fail "the jog did not start"; return 1; }
}

echo "jog held, window killed"
if start jog && jogHeld; then
  killWindow && stoppedOnce
  xdotool mouseup 1
else
  fail "no jog"
fi

# Setup > Axis, its Quellix page (after the box that asks for the motor to be free), a test speed
# of 1 rev/s for the first pair and its Run Test.
echo "Quellix test running, window killed"
if start quellix; then
  main=$(window "^Kel Kinvora - ")
  keys "^Kel Kinvora - " alt+s && sleep 0.5 && xdotool key a
  # The Quellix tab of the Axis Setup window, which opens in the work area.
  for try in 1 2 3 4 5; do
    xdotool mousemove --sync --window "$main" 292 109 click 1
    window "^Kel Kinvora$" 10 >/dev/null && break
  done
  keys "^Kel Kinvora$" Return || fail "no question before the Quellix page"
  testing=false
  for try in 1 2 3 4 5; do
    xdotool mousemove --sync --window "$main" 160 301 click --repeat 3 1 type "1"
    xdotool key Tab
    from=$(lines)
    xdotool mousemove --sync --window "$main" 171 354 click 1
    if logged "^01 1F (0[1-9A-F]|[1-9A-F].) " "$from" 2; then testing=true; break; fi
  done
  if $testing; then killWindow && stoppedOnce; else fail "the Quellix test did not start"; fi
else
  fail "could not start"
fi

# The drive goes while the jog is held (its device with it): the program tells of it; the window
# killed then, the unit whose motor may still run is named once.
echo "jog held, the drive gone, window killed"
if start gone && jogHeld; then
  pullDrive
  window "^Kel Kinvora$" >/dev/null || fail "the drive's loss was not told"
  if killWindow; then
    named=$(grep -c "^Unit 1 on Comm 1 (jog)$" "$work/kel.err")
    grep -q "^No stop could reach these units; their motors may still run:$" "$work/kel.err" && [ "$named" -eq 1 ] \
      || fail "the unit was not named once"
  fi
  xdotool mouseup 1
else
  fail "no jog"
fi

leave
[ $failures -eq 0 ] && echo "every motion got its stop, or was named, when the display went"
exit $((failures > 0))
SCRIPT
