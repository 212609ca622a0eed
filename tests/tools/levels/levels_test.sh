#!/bin/sh
# The levels of the bundle's first pack, one check over all of them:
#   levels_test.sh LEVELRUN PACK_LEVELS CHECK SOLUTIONS FRAMES_TABLE JOURNALS
# CHECK is one of
#   validate   the pack has 24 levels and each passes levelrun --validate
#   solutions  each solution script (SOLUTIONS/NAME.txt) wins with three stars at the frame the
#              table holds for the level
#   hints      each recorded journal (JOURNALS/NAME.xml.rep.lw, made by the build) played as the
#              game's hint wins at that same frame
#   losing     each losing script (SOLUTIONS/NAME.lose.txt) loses
# Every failing level is reported, not only the first.
levelrun=$1
pack_levels=$2
check=$3
solutions=$4
table=$5
journals=$6
FRAMES=3600
LEVELS_PER_PACK=24

names=$("$pack_levels" "$levelrun" names) || exit 1
count=$(printf '%s\n' "$names" | grep -c .)
failures=0
fail() {
  printf 'FAILED: %s\n' "$1"
  failures=$((failures + 1))
}

# The frame the table holds for a map name, or nothing.
expected_frame() {
  awk -v name="$1" '$1 == name { print $2 }' "$table"
}

if [ "$check" = validate ] && [ "$count" -ne $LEVELS_PER_PACK ]; then
  fail "pack 0 has $count levels, not $LEVELS_PER_PACK"
fi

index=0
for name in $names; do
  stem=${name%.xml}
  case "$check" in
    validate)
      output=$("$levelrun" --pack 0 --level $index --validate 2>&1) ||
        fail "$name does not validate: $output"
      ;;
    solutions|hints)
      if [ "$check" = solutions ]; then
        output=$("$levelrun" --pack 0 --level $index --frames $FRAMES --script "$solutions/$stem.txt" 2>&1)
      else
        output=$("$levelrun" --pack 0 --level $index --frames $FRAMES --hint "$journals/$name.rep.lw" 2>&1)
      fi
      status=$?
      outcome=$(printf '%s\n' "$output" | grep '^outcome')
      wanted=$(expected_frame "$name")
      if [ $status -ne 0 ]; then
        fail "$name: the $check run exited $status: $output"
      elif [ -z "$wanted" ]; then
        fail "$name has no winning frame in $table"
      elif [ "$outcome" != "outcome WON frame=$wanted stars=3" ]; then
        fail "$name: $outcome, where the table says WON frame=$wanted stars=3"
      fi
      ;;
    losing)
      output=$("$levelrun" --pack 0 --level $index --frames $FRAMES --script "$solutions/$stem.lose.txt" 2>&1)
      status=$?
      if [ $status -ne 0 ] || ! printf '%s\n' "$output" | grep -q '^outcome LOST'; then
        fail "$name: the losing script does not lose (exit $status): $output"
      fi
      ;;
    *)
      echo "levels_test: unknown check $check" >&2
      exit 2
      ;;
  esac
  index=$((index + 1))
done
echo "$check: $count levels, $failures failing"
exit $failures
