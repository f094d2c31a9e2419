#!/usr/bin/env bash
# Runs run.sh from another folder, with its installer, cmake and the program replaced by stubs,
# and checks the arguments the program is started with: a relative project path is found from
# the caller's folder, switches and absolute paths pass unchanged. KEL_JOBS sets the build's
# parallelism as it sets ./test.sh's, and a value that is no positive number stops the script.
set -u
run_sh="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
clone="$work/kel" caller="$work/projects/line 2"
mkdir -p "$clone/tools" "$clone/build" "$work/bin" "$caller"
cp "$run_sh" "$clone/run.sh"
cp "$(dirname "$run_sh")/tools/jobs.sh" "$clone/tools/jobs.sh"
printf '#!/bin/sh\nexit 0\n' > "$clone/tools/install-deps.sh"
# The stub keeps the arguments of the build.
printf '#!/bin/sh\n[ "$1" = --build ] && echo "$*" > "%s"\nexit 0\n' "$work/build.args" > "$work/bin/cmake"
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

# KEL_JOBS, then the arguments the build must get, or the status and message of a refusal.
jobs() {
  local value="$1" expected="$2" got rc
  rm -f "$work/build.args"
  got=$(cd "$caller" && KEL_JOBS="$value" PATH="$work/bin:$PATH" ../../kel/run.sh 2>&1)
  rc=$?
  case "$expected" in
    --build*) got=$(cat "$work/build.args" 2>/dev/null) ;;
    *) got="status $rc $got" ;;
  esac
  if [ "$got" != "$expected" ]; then
    printf 'KEL_JOBS=%s\n expected: %s\n got: %s\n' "$value" "$expected" "$got"; status=1
  fi
}
jobs 3 "--build build --target kel -j 3"
jobs "" "--build build --target kel -j $(nproc)"
jobs x "status 2 KEL_JOBS must be a positive number, not 'x'"
jobs 0 "status 2 KEL_JOBS must be a positive number, not '0'"
[ $status -eq 0 ] && echo "arguments resolved"
exit $status
