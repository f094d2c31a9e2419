#!/usr/bin/env bash
# Runs a command on a virtual X display of its own: with_display.sh COMMAND [ARGUMENT...]. The X
# server itself picks a display number no other server holds, so tests started side by side, or
# beside another program's X server, never share a display; only clients given its cookie may
# connect, and only through its local socket. The status is the command's; the server ends with it.
set -u
if ! command -v Xvfb >/dev/null || ! command -v xauth >/dev/null; then
  echo "Xvfb or xauth missing"; exit 1
fi
dir=$(mktemp -d)
server=""
cleanup() {
  if [ -n "$server" ]; then kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; fi
  rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
# The server takes every cookie of its file, whatever display the entry names.
: >"$dir/server.auth" && : >"$dir/client.auth"
xauth -q -f "$dir/server.auth" add :0 . "$cookie"
mkfifo "$dir/display"
# Without -noreset the server resets whenever its last client leaves, and refuses the connections
# that come meanwhile: a command's programs come and go one after another.
Xvfb -displayfd 3 -nolisten tcp -noreset -auth "$dir/server.auth" -screen 0 1024x768x24 \
  3>"$dir/display" 2>"$dir/server.err" </dev/null &
server=$!
# The number comes once the server takes connections; nothing comes if it fails to start.
display=""
read -r -t 60 display <"$dir/display"
case "$display" in
  "" | *[!0-9]*) echo "the virtual X server did not start:"; cat "$dir/server.err"; exit 1 ;;
esac
export XAUTHORITY="$dir/client.auth" DISPLAY=":$display"
xauth -q add "$DISPLAY" . "$cookie"
# A desktop's Wayland session would draw the command's windows there.
unset WAYLAND_DISPLAY XDG_SESSION_TYPE
"$@"
status=$?
exit $status
