#!/bin/sh
# The Blitz levels, played outside the map as a Blitz match plays them:
#   blitz_levels_test.sh LEVELRUN SOLUTIONS NAME...
# each level NAME (its map file name without ".xml") is won with three stars by its solution
# script (SOLUTIONS/NAME.txt) and lost by its losing script (SOLUTIONS/NAME.lose.txt); every
# failing level is reported, not only the first.
levelrun=$1
solutions=$2
shift 2
export ALSOFT_DRIVERS=null
failures=0
for name in "$@"; do
  won=$("$levelrun" --mute --map "$name.xml" --frames 3600 --script "$solutions/$name.txt" 2>&1)
  if ! printf '%s\n' "$won" | grep -q '^outcome WON .*stars=3'; then
    printf 'FAILED: %s: the solution does not win with three stars: %s\n' "$name" "$(printf '%s\n' "$won" | grep '^outcome\|^expectation\|levelrun:')"
    failures=$((failures + 1))
  fi
  lost=$("$levelrun" --mute --map "$name.xml" --frames 3600 --script "$solutions/$name.lose.txt" 2>&1)
  if ! printf '%s\n' "$lost" | grep -q '^outcome LOST'; then
    printf 'FAILED: %s: the losing script does not lose: %s\n' "$name" "$(printf '%s\n' "$lost" | grep '^outcome\|^expectation\|levelrun:')"
    failures=$((failures + 1))
  fi
done
echo "blitz levels: $# judged, $failures failing"
exit $failures
