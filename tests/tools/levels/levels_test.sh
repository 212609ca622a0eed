#!/bin/sh
# The levels of the bundle's packs, one check over all of them:
#   levels_test.sh LEVELRUN PACK_LEVELS CHECK SOLUTIONS FRAMES_TABLE JOURNALS EXEMPTIONS
# CHECK is one of
#   validate   the first pack has 24 levels, no pack has more, and each level passes
#              levelrun --validate
#   solutions  each solution script (SOLUTIONS/NAME.txt) wins with three stars at the frame the
#              table holds for the level
#   hints      each recorded journal (JOURNALS/NAME.xml.rep.lw, made by the build) played as the
#              game's hint wins at that same frame
#   losing     each losing script (SOLUTIONS/NAME.lose.txt) loses
#   careless   the careless plays levelrun makes (--careless none, cut-all, cut-nearest, tap-each)
#              earn at most one star: none of them wins with more, and "none" neither wins nor
#              collects more than one; a play the table EXEMPTIONS names for a level ("NAME PLAY
#              reason") is not judged
# Every failing level is reported, not only the first.
levelrun=$1
pack_levels=$2
check=$3
solutions=$4
table=$5
journals=$6
exemptions=$7
CARELESS_PLAYS="none cut-all cut-nearest tap-each"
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

# Whether the table exempts a level's play.
exempt() {
  awk -v name="$1" -v play="$2" '$1 == name && $2 == play { found = 1 } END { exit !found }' "$exemptions"
}

# The verdict on one careless play's outcome line, empty when it earns at most one star.
careless_fault() {
  play=$1
  outcome=$2
  stars=${outcome##*stars=}
  case "$outcome" in
    "outcome WON"*) if [ "$play" = none ] || [ "$stars" -gt 1 ]; then echo "wins with $stars stars"; fi ;;
    "outcome "*) if [ "$play" = none ] && [ "$stars" -gt 1 ]; then echo "collects $stars stars"; fi ;;
    *) echo "has no outcome" ;;
  esac
}

if [ "$check" = validate ]; then
  first=$(printf '%s\n' "$names" | grep -c '^0 ')
  [ "$first" -ne $LEVELS_PER_PACK ] && fail "pack 0 has $first levels, not $LEVELS_PER_PACK"
  for pack in $(printf '%s\n' "$names" | cut -d' ' -f1 | uniq); do
    size=$(printf '%s\n' "$names" | grep -c "^$pack ")
    [ "$size" -gt $LEVELS_PER_PACK ] && fail "pack $pack has $size levels, more than $LEVELS_PER_PACK"
  done
fi

while read -r pack index name; do
  stem=${name%.xml}
  case "$check" in
    validate)
      output=$("$levelrun" --pack $pack --level $index --validate 2>&1) ||
        fail "$name does not validate: $output"
      ;;
    solutions|hints)
      if [ "$check" = solutions ]; then
        output=$("$levelrun" --pack $pack --level $index --frames $FRAMES --script "$solutions/$stem.txt" 2>&1)
      else
        output=$("$levelrun" --pack $pack --level $index --frames $FRAMES --hint "$journals/$name.rep.lw" 2>&1)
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
      output=$("$levelrun" --pack $pack --level $index --frames $FRAMES --script "$solutions/$stem.lose.txt" 2>&1)
      status=$?
      if [ $status -ne 0 ] || ! printf '%s\n' "$output" | grep -q '^outcome LOST'; then
        fail "$name: the losing script does not lose (exit $status): $output"
      fi
      ;;
    careless)
      for play in $CARELESS_PLAYS; do
        exempt "$name" "$play" && continue
        outcome=$("$levelrun" --pack $pack --level $index --careless $play 2>/dev/null | grep '^outcome')
        fault=$(careless_fault "$play" "$outcome")
        [ -n "$fault" ] && fail "$name: the careless play $play $fault ($outcome)"
      done
      ;;
    *)
      echo "levels_test: unknown check $check" >&2
      exit 2
      ;;
  esac
done <<EOF
$names
EOF
echo "$check: $count levels, $failures failing"
exit $failures
