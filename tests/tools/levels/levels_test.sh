#!/bin/sh
# The levels of the bundle's packs, one check over all of them:
#   levels_test.sh LEVELRUN PACK_LEVELS CHECK SOLUTIONS FRAMES_TABLE JOURNALS EXEMPTIONS [MODE]
# MODE 0 (the default) is the classic play. In mode 1 (fruit challenge) and 2 (challenge) only
# the levels whose node for the mode sets a condition are judged ("challenge none" from levelrun
# skips the rest); a solution, a journal and a table row carry the mode's suffix
# (NAME.fruit_challenge.txt, NAME.xml.fruit_challenge.rep.lw, "NAME.xml.fruit_challenge"; and
# ".challenge"), a solution or a hint must win at its frame with the challenge met, and no careless
# play may meet it.
# CHECK is one of
#   validate   the first pack has 24 levels, no pack has more, and each level passes
#              levelrun --validate
#   solutions  each solution script (SOLUTIONS/NAME.txt) wins with three stars at the frame the
#              table holds for the level
#   hints      each recorded journal (JOURNALS/NAME.xml.rep.lw, made by the build) played as the
#              game's hint wins at that same frame
#   losing     each losing script (SOLUTIONS/NAME.lose.txt) loses (in a challenge mode: loses, or
#              wins without meeting the challenge)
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
mode=${8:-0}
case "$mode" in
  0) suffix= ;;
  1) suffix=.fruit_challenge ;;
  2) suffix=.challenge ;;
  *) echo "levels_test: unknown mode $mode" >&2; exit 2 ;;
esac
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

# Whether a level's node for the mode sets any condition (always in mode 0).
judged_in_mode() {
  [ "$mode" -eq 0 ] && return 0
  ! "$levelrun" --pack "$1" --level "$2" --mode "$mode" --frames 1 2>/dev/null | grep -q '^challenge none'
}

# The verdict on one careless play's output in a challenge mode, empty when the challenge stays
# unmet.
careless_challenge_fault() {
  case "$1" in
    *"challenge met"*) echo "meets the challenge" ;;
    *"challenge unmet"*) ;;
    *) echo "has no challenge verdict" ;;
  esac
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

judged=0
while read -r pack index name; do
  stem=${name%.xml}$suffix
  row=$name$suffix
  [ "$check" = validate ] || judged_in_mode "$pack" "$index" || continue
  judged=$((judged + 1))
  case "$check" in
    validate)
      output=$("$levelrun" --pack $pack --level $index --validate 2>&1) ||
        fail "$name does not validate: $output"
      ;;
    solutions|hints)
      if [ "$check" = solutions ]; then
        output=$("$levelrun" --pack $pack --level $index --mode $mode --frames $FRAMES --script "$solutions/$stem.txt" 2>&1)
      else
        output=$("$levelrun" --pack $pack --level $index --mode $mode --frames $FRAMES --hint "$journals/$row.rep.lw" 2>&1)
      fi
      status=$?
      outcome=$(printf '%s\n' "$output" | grep '^outcome')
      wanted=$(expected_frame "$row")
      if [ $status -ne 0 ]; then
        fail "$row: the $check run exited $status: $output"
      elif [ -z "$wanted" ]; then
        fail "$row has no winning frame in $table"
      elif [ "$mode" -eq 0 ] && [ "$outcome" != "outcome WON frame=$wanted stars=3" ]; then
        fail "$row: $outcome, where the table says WON frame=$wanted stars=3"
      elif [ "$mode" -ne 0 ] && [ "${outcome% stars=*}" != "outcome WON frame=$wanted" ]; then
        fail "$row: $outcome, where the table says WON frame=$wanted"
      elif [ "$mode" -ne 0 ] && ! printf '%s\n' "$output" | grep -q '^challenge met'; then
        fail "$row: the challenge is not met ($(printf '%s\n' "$output" | grep '^challenge'))"
      fi
      ;;
    losing)
      # In a challenge mode, a play that wins without meeting the challenge has lost it too.
      output=$("$levelrun" --pack $pack --level $index --mode $mode --frames $FRAMES --script "$solutions/$stem.lose.txt" 2>&1)
      status=$?
      if [ $status -ne 0 ] || ! printf '%s\n' "$output" | grep -q '^outcome LOST\|^challenge unmet'; then
        fail "$row: the losing script does not lose (exit $status): $output"
      fi
      ;;
    careless)
      for play in $CARELESS_PLAYS; do
        exempt "$row" "$play" && continue
        output=$("$levelrun" --pack $pack --level $index --mode $mode --careless $play 2>/dev/null)
        outcome=$(printf '%s\n' "$output" | grep '^outcome')
        if [ "$mode" -eq 0 ]; then
          fault=$(careless_fault "$play" "$outcome")
        else
          fault=$(careless_challenge_fault "$output")
        fi
        [ -n "$fault" ] && fail "$row: the careless play $play $fault ($outcome)"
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
echo "$check${suffix:+ ($suffix)}: $judged of $count levels judged, $failures failing"
exit $failures
