#!/bin/sh
# pack_levels.sh names walks all six packs, past an empty one, and refuses a seventh:
#   pack_walk_test.sh PACK_LEVELS
# A stand-in levelrun answers as levelrun does from map lists in which LISTED names each pack's
# levels ("PACK:COUNT" words; a pack not named has none).
pack_levels=$1
scratch=$(mktemp -d) || exit 1
trap 'rm -rf "$scratch"' EXIT
cat >"$scratch/levelrun" <<'STUB'
#!/bin/sh
# levelrun --pack P --level L --frames 1
pack=$2 level=$4 count=0
for entry in $LISTED; do
  [ "${entry%:*}" = "$pack" ] && count=${entry#*:}
done
if [ "$level" -lt "$count" ]; then
  echo "level $((pack + 1))_0$((level + 1)).xml"
else
  echo "pack $pack has no level $level in sortedlist.xml of the bundle's maps (it lists $count)"
  exit 1
fi
STUB
chmod +x "$scratch/levelrun"
failures=0
check() {
  listed=$1 wanted=$2
  LISTED=$listed "$pack_levels" "$scratch/levelrun" names >"$scratch/out" 2>"$scratch/err"
  status=$?
  got=$(tr '\n' ' ' <"$scratch/out")
  if [ "$wanted" = refused ]; then
    [ $status -ne 0 ] && grep -q "past the game's 6" "$scratch/err" && return
    got="$got(exit $status)"
  fi
  [ "$got" = "$wanted" ] && return
  printf 'FAILED: packs %s: got "%s", wanted "%s"\n' "$listed" "$got" "$wanted"
  failures=$((failures + 1))
}
check "0:2 1:1" "0 0 1_01.xml 0 1 1_02.xml 1 0 2_01.xml "
# An empty pack between full ones, and the last pack of the game.
check "0:1 2:1 5:2" "0 0 1_01.xml 2 0 3_01.xml 5 0 6_01.xml 5 1 6_02.xml "
check "" ""
check "0:1 6:1" refused
exit $failures
