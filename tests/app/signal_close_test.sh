#!/usr/bin/env bash
# Ends the real program with a signal while it works with a simulated drive, and reads what the
# drive got: the program ends through its close, as by its close box. A held jog gets its stop
# before the port closes, a Send All under way ends (the drive enabled again), the settings file
# is written and the program ends with status 0, whichever of SIGTERM, SIGHUP and SIGINT came; a
# signal also ends it while a modal box, which blocks the close box, is up.
set -u
sim_drive="$2"
source "$(dirname "$0")/own_program_folder.sh"
sanitized_program "$1" "$3" || exit 1

bash "$(dirname "$0")/with_display.sh" bash -s "$kel" "$sim_drive" "$(dirname "$0")" <<'SCRIPT'
set -u
kel="$1"; sim_drive="$2"
source "$3/drive_session.sh"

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
  noSanitizerReport
}

# A jog held on the right arrow, then the signal: the stop reaches the drive after the jog and
# nothing follows it on the velocity command.
for sig in TERM HUP INT; do
  echo "jog held, SIG$sig"
  start "jog-$sig" || { fail "could not start"; continue; }
  sendAllFromJog || { fail "no Send All"; continue; }
  keys "^Download Status$" Return || { fail "the Send All did not end"; continue; }
  jogMenu || { fail "no jog window"; continue; }
  holdJog || { fail "the jog did not start"; continue; }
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
