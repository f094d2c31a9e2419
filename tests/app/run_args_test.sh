#!/usr/bin/env bash
# Runs run.sh from another folder, with its installer, cmake and the program replaced by stubs,
# and checks the arguments the program is started with: a relative project path is found from
# the caller's folder, switches and absolute paths pass unchanged.
set -u
run_sh="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
clone="$work/kel" caller="$work/projects/line 2"
mkdir -p "$clone/tools" "$clone/build" "$work/bin" "$caller"
cp "$run_sh" "$clone/run.sh"
printf '#!/bin/sh\nexit 0\n' > "$clone/tools/install-deps.sh"
printf '#!/bin/sh\nexit 0\n' > "$work/bin/cmake"
printf '#!/bin/sh\nfor a in "$@"; do printf "%%s\\n" "$a"; done\n' > "$clone/build/kel"
chmod +x "$clone/run.sh" "$clone/tools/install-deps.sh" "$work/bin/cmake" "$clone/build/kel"

status=0
check() {  # expected lines, then the arguments
  local expected="$1"; shift
  local got
  got=$(cd "$caller" && PATH="$work/bin:$PATH" ../../kel/run.sh "$@")
  if [ "$got" != "$expected" ]; then
    printf 'arguments %s\n expected: %s\n got: %s\n' "$*" "$expected" "$got"; status=1
  fi
}
check "$caller/drive1.kel" drive1.kel
check "$caller/sub/My Press.kel" "sub/My Press.kel"
check "$caller/../x.kel" ../x.kel
check "/abs/p.kel" /abs/p.kel
check "$(printf -- '-geometry\n/DEBUG\n/debug\n%s' "$caller/a.kel")" -geometry /DEBUG /debug a.kel
check "" ""
check "" 
[ $status -eq 0 ] && echo "arguments resolved"
exit $status
