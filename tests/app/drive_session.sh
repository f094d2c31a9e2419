# Sourced inside with_display.sh by the tests that drive the real program against a simulated
# drive: `kel` and `sim_drive` name the two programs. Each case starts with `start NAME`, which
# ends what the case before left running; `fail` counts a failure and the folder of a failed case
# shows what the program and the drive wrote to their error output. The cases' folders go at the
# end.
root=$(mktemp -d)
trap 'leave; rm -rf "$root"' EXIT
failures=0
fail() { echo "  $*"; failures=$((failures + 1)); }

# The id of the first shown window whose title matches, within `tries` tenths of a second (100
# unless given).
window() {
  local id
  for i in $(seq 1 "${2:-100}"); do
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

# Ends what a case left running, so that no window of it is found by the next.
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
# A Travix project through the start-up dialog's Launch Now, on the simulated drive (the rest of
# the arguments are the drive's). Port 1 names the drive's device through a node of the case's own,
# as an adapter's: pullDrive takes both away, and no other program's pty can take that name. The
# drive, ended with KILL, cannot remove the node it prints itself: it makes it in the case's folder.
start() {
  leave
  work="$root/$1"; shift
  mkdir -p "$work/config" "$work/data" "$work/run"; chmod 700 "$work/run"
  export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/run"
  TMPDIR="$work" "$sim_drive" --log "$work/drive.log" "$@" </dev/null >"$work/sim.out" 2>"$work/sim.err" &
  simpid=$!
  for i in $(seq 1 50); do [ -s "$work/sim.out" ] && break; sleep 0.1; done
  ln -s "$(head -1 "$work/sim.out")" "$work/port1"
  printf '[Kinvora Ports]\nPort1=%s\n' "$work/port1" >"$work/config/kinvora.ini"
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
# The drive and its device go, as when its adapter is pulled.
pullDrive() {
  kill -KILL "$simpid"; wait "$simpid" 2>/dev/null; simpid=""
  rm -f "$work/port1"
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
# The right arrow of the Jog Motor window, which opens in the middle of the work area, pressed and
# held until the drive gets a velocity: it takes presses once the window has opened. False when
# the drive never moved.
holdJog() {
  local main from
  main=$(window "^Kel Kinvora - ") || return 1
  for try in 1 2 3 4 5; do
    from=$(lines)
    xdotool mousemove --sync --window "$main" 306 204 mousedown 1
    logged "^01 1F (0[1-9A-F]|[1-9A-F].) " "$from" 2 && return 0
    xdotool mouseup 1
  done
  return 1
}
# No report of the address, leak or undefined-behaviour sanitizers in the program's error output.
noSanitizerReport() {
  if grep -qE "ERROR: (Address|Leak)Sanitizer|runtime error:" "$work/kel.err"; then fail "sanitizer report"; fi
}

readonly stop="01 1F 00 00 00 00 20 00"
