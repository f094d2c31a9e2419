#!/usr/bin/env bash
# The version the build writes into the program folder's marker follows every file an installation
# ships, and only those: an upgraded installation must refresh the user's copy of its data, and a
# user's own motor in a build tree must not make a new version.
set -u
cmake_bin="$1"
script="$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
data="$work/data" root="$work/build"
mkdir -p "$data/pictures" "$data/sources" "$root/Step Motors/Kel 23 Frame" "$root/Step Motors/Special Motors"
echo picture > "$data/pictures/a.svg"
echo "CREATE TABLE t (x);" > "$data/sources/Mech.sql"
echo catalogue > "$root/Mech.mdb"
echo help > "$root/kinvora.html"
echo motor > "$root/Step Motors/Kel 23 Frame/K23.mdb"

version() {
  "$cmake_bin" -DDATA="$data" -DROOT="$root" -DOUTPUT="$work/marker" "-DTITLE=Kel Kinvora data" -P "$script" || exit 1
  sed -n 2p "$work/marker"
}

failed=0
check() {  # what, then "same" or "new": the version after the change compared with the one before
  local after
  after=$(version)
  if [ "$2" = same ] && [ "$after" != "$before" ]; then echo "FAIL: $1 changed the version"; failed=1; fi
  if [ "$2" = new ] && [ "$after" = "$before" ]; then echo "FAIL: $1 kept the version"; failed=1; fi
  before=$after
}

before=$(version)
case "$before" in
  "version "????????????????????????????????????????????????????????????????) ;;
  *) echo "FAIL: no version in the marker: $before"; failed=1 ;;
esac
check "nothing" same
echo "picture 2" > "$data/pictures/a.svg";               check "a changed picture" new
echo lamp > "$data/pictures/lamp.svg";                    check "an added picture" new
echo "help 2" > "$root/kinvora.html";                     check "a changed help page" new
echo "catalogue 2" > "$root/Mech.mdb";                    check "a changed database" new
echo "motor 2" > "$root/Step Motors/Kel 23 Frame/K23.mdb"; check "a changed maker's motor" new
echo mine > "$root/Step Motors/Special Motors/Mine.mdb";  check "a user's motor" same
echo "-- note" >> "$data/sources/Mech.sql";               check "a database source alone" same
echo work > "$root/download.kel";                         check "a work file" same
exit $failed
