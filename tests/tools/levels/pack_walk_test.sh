#!/bin/sh
# pack_levels.sh names walks all six packs, past an empty one, refuses a seventh, and keeps to a
# mode's levels when asked:
#   pack_walk_test.sh PACK_LEVELS
# A stand-in levelrun answers --list as levelrun does from map lists in which LISTED names each
# pack's levels ("PACK:COUNT" words; a pack not named has none); the first level of each pack is
# played in the challenge mode (2) too.
pack_levels=$1
scratch=$(mktemp -d) || exit 1
trap 'rm -rf "$scratch"' EXIT
cat >"$scratch/levelrun" <<'STUB'
#!/bin/sh
# levelrun --list
[ "$1" = --list ] || exit 2
for entry in $LISTED; do
  pack=${entry%:*} count=${entry#*:} level=0
  while [ "$level" -lt "$count" ]; do
    modes=0
    [ "$level" -eq 0 ] && modes="0 2"
    echo "$pack $level $((pack + 1))_0$((level + 1)).xml $modes"
    level=$((level + 1))
  done
done
STUB
chmod +x "$scratch/levelrun"
failures=0
check() {
  listed=$1 wanted=$2 mode=$3
  LISTED=$listed "$pack_levels" "$scratch/levelrun" names $mode >"$scratch/out" 2>"$scratch/err"
  status=$?
  got=$(tr '\n' ' ' <"$scratch/out")
  if [ "$wanted" = refused ]; then
    [ $status -ne 0 ] && grep -q "past the game's 6" "$scratch/err" && return
    got="$got(exit $status)"
  fi
  [ "$got" = "$wanted" ] && return
  printf 'FAILED: packs %s%s: got "%s", wanted "%s"\n' "$listed" "${mode:+ in mode $mode}" "$got" "$wanted"
  failures=$((failures + 1))
}
check "0:2 1:1" "0 0 1_01.xml 0 1 1_02.xml 1 0 2_01.xml "
# An empty pack between full ones, and the last pack of the game.
check "0:1 2:1 5:2" "0 0 1_01.xml 2 0 3_01.xml 5 0 6_01.xml 5 1 6_02.xml "
check "" ""
check "0:1 6:1" refused
# A mode's levels alone.
check "0:2 2:1" "0 0 1_01.xml 2 0 3_01.xml " 2
check "0:2 2:1" "" 1
exit $failures
