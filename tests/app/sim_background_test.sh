#!/usr/bin/env bash
# Starts both simulated units as a script does, in the background with no input, and checks that
# they keep serving: each prints its device and answers on it, with the options the README names
# (the controller's model, the drive's stored-move option) and its motor moving; a signal ends
# each with status 0 and takes its device's name away.
set -u
controller="$1"
drive="$2"
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
status=0
fail() { echo "$*"; status=1; }

# Starts a unit with no input, as a script does; sets `dev` to its device once it printed it.
start() {
  local name="$1"; shift
  TMPDIR="$work" "$@" </dev/null >"$work/$name.out" 2>"$work/$name.err" &
  pids+=($!)
  echo $! >"$work/$name.pid"
  dev=""
  for i in $(seq 1 50); do
    if [ -s "$work/$name.out" ]; then dev=$(head -1 "$work/$name.out"); return 0; fi
    sleep 0.1
  done
  cat "$work/$name.err"
  return 1
}

# Writes bytes to a device and prints the hex of the first `count` bytes that come back.
exchange() {
  local dev="$1" bytes="$2" count="$3"
  exec 3<>"$dev"
  stty -F "$dev" raw -echo 9600
  printf "$bytes" >&3
  timeout 3 head -c "$count" <&3 | od -An -tx1 | tr -s ' \n' ' ' | sed 's/^ //; s/ $//'
  exec 3<&-
}

# Ends a unit with a signal: it must go with status 0.
stop() {
  local name="$1" signal="$2" pid
  pid=$(cat "$work/$name.pid")
  kill -0 "$pid" 2>/dev/null || { fail "$name ended before the signal"; return; }
  kill "-$signal" "$pid"
  for i in $(seq 1 30); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then fail "$name did not end on SIG$signal"; return; fi
  wait "$pid"; local rc=$?
  [ $rc -eq 0 ] || { fail "$name ended with status $rc on SIG$signal"; cat "$work/$name.err"; }
  # The name it printed goes with it: a settings file that still names it reaches no other pty.
  [ ! -e "$dev" ] && [ ! -L "$dev" ] || fail "$name left its device $dev behind"
}

start controller "$controller" --model Q3150 --run-seconds 1 || { echo "controller printed no device"; exit 1; }
sleep 0.5
got=$(exchange "$dev" 'MN\r' 11)
[ "$got" = "4d 4e 0d 0a 2a 51 33 31 35 30 0d" ] || fail "controller MN answered: $got"
exchange "$dev" 'RN1\r' 5 >/dev/null
got=$(exchange "$dev" 'SS\r' 10)
[ "$got" = "53 53 0d 0a 2a 30 30 30 35 0d" ] || fail "controller running: SS answered $got"
sleep 1.2
got=$(exchange "$dev" 'SS\r' 10)
[ "$got" = "53 53 0d 0a 2a 30 30 30 31 0d" ] || fail "controller program did not end: SS answered $got"
stop controller INT

# Echoing every byte as it comes: the start of a line comes back before its carriage return.
start controller "$controller" --echo-each-byte 1 || { echo "controller printed no device"; exit 1; }
sleep 0.5
got=$(exchange "$dev" 'MN' 2)
[ "$got" = "4d 4e" ] || fail "controller echoing every byte gave back: $got"
stop controller TERM

start drive "$drive" --orvane || { echo "drive printed no device"; exit 1; }
sleep 0.5
got=$(exchange "$dev" '\x01\xf4\xf5\x00' 6)
[ "$got" = "01 74 20 00 95 00" ] || fail "drive status answered: $got"
# A jog of one step every 50 us moves the position counter.
exchange "$dev" '\x01\x1f\x01\x00\x00\x00\x21\x00' 6 >/dev/null
sleep 0.3
got=$(exchange "$dev" '\x01\xf1\xf2\x00' 8)
exchange "$dev" '\x01\x1f\x00\x00\x00\x00\x20\x00' 6 >/dev/null
case "$got" in
  "01 71 "*) [ "$got" != "01 71 00 00 00 00 72 00" ] || fail "drive position did not move" ;;
  *) fail "drive position answered: $got" ;;
esac
stop drive TERM

[ $status -eq 0 ] && echo "both units served in the background and ended on a signal"
exit $status
