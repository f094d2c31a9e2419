#!/usr/bin/env bash
# Starts the real program on a virtual display with a project on its command line and checks the
# main window's caption while the start-up dialog is up.
set -u
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source "$(dirname "$0")/own_program_folder.sh"
own_program_folder "$1" "$work/program" || exit 1
unset QT_QPA_PLATFORM
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
printf '{ *Controller = K150 }\r\nMT:11,11\r\n' > "$work/Press Line.kel"

command -v xdotool >/dev/null || { echo "xdotool missing"; exit 1; }
bash "$(dirname "$0")/with_display.sh" bash -c '
  "$1" "$2" & pid=$!
  for i in $(seq 1 100); do
    if xdotool search --name "^Kel Kinvora - .*Press Line\.kel\* \(The open file has not been downloaded\)$" >/dev/null 2>&1; then
      echo "caption found"; kill $pid; exit 0
    fi
    sleep 0.1
  done
  echo "caption not found; windows:"; xdotool search --name "." getwindowname %@ 2>/dev/null
  kill $pid; exit 1
' _ "$kel" "$work/Press Line.kel"
