#!/bin/sh
# The levels of the bundle's packs, one check over all of them:
#   levels_test.sh LEVELRUN KREL2 PACK_LEVELS CHECK SOLUTIONS FRAMES_TABLE JOURNALS EXEMPTIONS [MODE [PACK]]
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
#              table holds for the level, touching nothing before FIRST_TOUCH_FRAME and nothing
#              under the HUD's controls as KREL2 lays them out (hud_controls.sh): no point of a
#              touch under them with the power list shut, no finger put down under them with it
#              open; nothing leaves the player's sight while it plays (levelrun --sight: the
#              candy whole out of view, a star cut by the screen's edge or on scenery) unless
#              EXEMPTIONS names the family "sight" for it; in modes 1 and 2 the classic solution
#              (SOLUTIONS/NAME.txt) does not meet the mode's condition unless EXEMPTIONS names the
#              family "classic" for the mode's row; and where SOLUTIONS/NAME.late.txt is
#              (a player who watches the level play out before the first touch), that script wins
#              too
#   hints      each recorded journal (JOURNALS/NAME.xml.rep.lw, made by the build) played as the
#              game's hint wins at that same frame
#   losing     each losing script (SOLUTIONS/NAME.lose.txt) loses (in a challenge mode: loses, or
#              wins without meeting the challenge)
#   hud        nothing a player must see or touch lies under the HUD's controls: the rectangles of
#              levelrun --footprint (the hero and the ledge it stands on, the candy's start, the
#              stars along their paths, grabs, balloons, pumps, frogs, magnets, helicopters,
#              throwers, gremlins, triggers, balloon generators) meet none of them, with the power
#              list shut or opened; a level EXEMPTIONS names with the family "hud" is not judged
#   careless   the careless table levelrun plays (--careless all): no play wins with more than
#              one star, "none" neither wins nor collects more than one, and the random mixes win
#              with three stars in at most 2 % of their plays (the first level of a pack aside); in
#              a challenge mode no play but the random ones meets the challenge, and those in at
#              most 2 %. A family of plays the table EXEMPTIONS names for a level ("NAME FAMILY
#              reason") is not judged
# PACK, when given, judges that pack's levels alone (the careless table runs one test a pack).
# Every failing level is reported, not only the first.
levelrun=$1
krel2=$2
pack_levels=$3
check=$4
solutions=$5
table=$6
journals=$7
exemptions=$8
mode=${9:-0}
only_pack=${10:-}
case "$mode" in
  0) suffix= ;;
  1) suffix=.fruit_challenge ;;
  2) suffix=.challenge ;;
  *) echo "levels_test: unknown mode $mode" >&2; exit 2 ;;
esac
# Random mixes a level: in the classic play enough that a rate of 2 % shows; in the challenge
# modes, where any met challenge is rare, fewer.
CARELESS_RANDOM_PLAYS=100
CARELESS_RANDOM_PLAYS_IN_MODES=40
FRAMES=3600
LEVELS_PER_PACK=24
# In the game a level starts behind the screen's opening iris (about 12 frames), which takes
# every touch: a solution a player can follow touches nothing before this frame.
FIRST_TOUCH_FRAME=20

names=$("$pack_levels" "$levelrun" names) || exit 1
count=$(printf '%s\n' "$names" | grep -c .)
# Every check but validate judges only the levels played in the mode.
judged_names=$names
if [ "$check" != validate ]; then
  judged_names=$("$pack_levels" "$levelrun" names "$mode") || exit 1
fi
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

# Awk that reads the controls of hud_controls.sh from the file $hud into state, x, y, w, h and label
# (1 to n).
read_hud='
      while ((getline line < hud) > 0) {
        split(line, f, " ")
        n++; state[n] = f[1]; x[n] = f[2]; y[n] = f[3]; w[n] = f[4]; h[n] = f[5]
        label[n] = line; sub(/^[^ ]+ [^ ]+ [^ ]+ [^ ]+ [^ ]+ /, "", label[n])
      }'

# The first touch of a script under the HUD's controls (the lines of hud_controls.sh in the file
# $hud), as "frame F at (X, Y) under CONTROL", or nothing. A swipe is down at its start, one move a
# frame along its line and up at its end, as levelrun plays it.
hud_touch() {
  awk -v hud="$hud" '
    BEGIN { '"$read_hud"' }
    function under(px, py, down,    i) {
      for (i = 1; i <= n; i++) {
        if (state[i] == "open" && !down) continue
        if (px >= x[i] && px <= x[i] + w[i] && py >= y[i] && py <= y[i] + h[i]) {
          print "frame " $1 " at (" px ", " py ") under " label[i] (state[i] == "open" ? " of the opened power list" : "")
          exit
        }
      }
    }
    $1 !~ /^[0-9]+$/ { next }
    $2 == "tap" || $2 == "down" { under($3, $4, 1) }
    $2 == "move" || $2 == "up" { under($3, $4, 0) }
    $2 == "swipe" {
      steps = NF >= 7 ? $7 : 10
      under($3, $4, 1)
      for (i = 1; i <= steps; i++) under($3 + ($5 - $3) * i / steps, $4 + ($6 - $4) * i / steps, 0)
    }' "$1"
}

# The footprint lines (levelrun --footprint) that meet a control of $hud, as "KIND N under CONTROL",
# separated by "; ".
hud_cover() {
  awk -v hud="$hud" '
    BEGIN { '"$read_hud"' }
    $1 != "footprint" { next }
    {
      for (i = 1; i <= n; i++) {
        if ($4 < x[i] + w[i] && $4 + $6 > x[i] && $5 < y[i] + h[i] && $5 + $7 > y[i]) {
          found = found sep $2 " " $3 " (" $4 ", " $5 ", " $6 " x " $7 ") under " label[i] \
                  (state[i] == "open" ? " of the opened power list" : "")
          sep = "; "
        }
      }
    }
    END { print found }'
}

# The faults of a level's careless table (levelrun --careless all on standard input), one line a
# family of plays: how many of its plays fail and the first of them. FIRST is 1 for the first
# level of a pack, whose random plays have no bound on their rate.
careless_faults() {
  awk -v mode="$mode" -v first="$1" '
    $1 != "careless" { next }
    {
      name = $2; family = name; sub("/.*", "", family)
      won = $4 == "WON"; stars = $6; sub("stars=", "", stars)
      met = index($0, "challenge met") > 0
      plays[family]++
      if (family == "random") {
        if (mode == 0 ? (won && stars == 3) : met) lucky++
        next
      }
      if (mode != 0) fault = met ? "meets the challenge" : ""
      else if (family == "none") fault = won ? "wins" : (stars > 1 ? "collects " stars " stars" : "")
      else fault = won && stars > 1 ? "wins with " stars " stars" : ""
      if (fault == "") next
      if (!(family in failed)) example[family] = name " " fault
      failed[family]++
    }
    END {
      for (family in failed) print family, failed[family] " of " plays[family] " plays fail, as " example[family]
      # At most 2 % of the random mixes.
      if (!first && lucky * 50 > plays["random"])
        print "random", lucky " of " plays["random"] " random plays " (mode == 0 ? "win with three stars" : "meet the challenge") ", above 2 %"
    }'
}

if [ "$check" = validate ]; then
  first=$(printf '%s\n' "$names" | grep -c '^0 ')
  [ "$first" -ne $LEVELS_PER_PACK ] && fail "pack 0 has $first levels, not $LEVELS_PER_PACK"
  for pack in $(printf '%s\n' "$names" | cut -d' ' -f1 | uniq); do
    size=$(printf '%s\n' "$names" | grep -c "^$pack ")
    [ "$size" -gt $LEVELS_PER_PACK ] && fail "pack $pack has $size levels, more than $LEVELS_PER_PACK"
  done
fi

# The HUD's controls, once for the run.
if [ "$check" = solutions ] || [ "$check" = hud ]; then
  hud=$(mktemp) || exit 1
  trap 'rm -f "$hud"' EXIT
  "$(dirname "$0")/hud_controls.sh" "$krel2" "$mode" >"$hud" || exit 1
fi

judged=0
while read -r pack index name; do
  stem=${name%.xml}$suffix
  row=$name$suffix
  [ -z "$pack" ] && continue
  [ -n "$only_pack" ] && [ "$pack" != "$only_pack" ] && continue
  judged=$((judged + 1))
  case "$check" in
    validate)
      output=$("$levelrun" --mute --pack $pack --level $index --validate 2>&1) ||
        fail "$name does not validate: $output"
      ;;
    solutions|hints)
      if [ "$check" = solutions ]; then
        output=$("$levelrun" --mute --pack $pack --level $index --mode $mode --frames $FRAMES --script "$solutions/$stem.txt" --sight 2>&1)
      else
        output=$("$levelrun" --mute --pack $pack --level $index --mode $mode --frames $FRAMES --hint "$journals/$row.rep.lw" 2>&1)
      fi
      status=$?
      outcome=$(printf '%s\n' "$output" | grep '^outcome')
      wanted=$(expected_frame "$row")
      first_touch=
      [ "$check" = solutions ] && first_touch=$(grep -m1 '^[0-9]' "$solutions/$stem.txt" | cut -d' ' -f1)
      under_hud=
      [ "$check" = solutions ] && under_hud=$(hud_touch "$solutions/$stem.txt")
      if [ -n "$first_touch" ] && [ "$first_touch" -lt $FIRST_TOUCH_FRAME ]; then
        fail "$row: the solution touches at frame $first_touch, behind the opening iris (before $FIRST_TOUCH_FRAME)"
      elif [ -n "$under_hud" ]; then
        fail "$row: the solution touches the HUD, not the level: $under_hud"
      elif [ $status -ne 0 ]; then
        fail "$row: the $check run exited $status: $output"
      elif [ -z "$wanted" ]; then
        fail "$row has no winning frame in $table"
      elif [ "$mode" -eq 0 ] && [ "$outcome" != "outcome WON frame=$wanted stars=3" ]; then
        fail "$row: $outcome, where the table says WON frame=$wanted stars=3"
      elif [ "$mode" -ne 0 ] && [ "${outcome% stars=*}" != "outcome WON frame=$wanted" ]; then
        fail "$row: $outcome, where the table says WON frame=$wanted"
      elif [ "$mode" -ne 0 ] && ! printf '%s\n' "$output" | grep -q '^challenge met'; then
        fail "$row: the challenge is not met ($(printf '%s\n' "$output" | grep '^challenge'))"
      elif [ "$check" = solutions ] && printf '%s\n' "$output" | grep -q '^sight' && ! exempt "$row" sight; then
        fail "$row: the solution's play leaves the player's sight: $(printf '%s\n' "$output" | sed -n 's/^sight //p' | paste -sd';' -)"
      fi
      # A mode is a puzzle of its own: the classic solution does not meet its condition.
      classic=$solutions/${name%.xml}.txt
      if [ "$check" = solutions ] && [ "$mode" -ne 0 ] && [ -f "$classic" ] && ! exempt "$row" classic &&
        "$levelrun" --mute --pack $pack --level $index --mode $mode --frames $FRAMES --script "$classic" 2>&1 | grep -q '^challenge met'; then
        fail "$row: the classic solution meets the challenge too"
      fi
      late=$solutions/$stem.late.txt
      if [ "$check" = solutions ] && [ -f "$late" ]; then
        output=$("$levelrun" --mute --pack $pack --level $index --mode $mode --frames $FRAMES --script "$late" 2>&1) ||
          fail "$row: the late player's script does not win: $(printf '%s\n' "$output" | grep '^outcome\|^expectation')"
      fi
      ;;
    hud)
      # The geometry is the same in every mode: one line a level exempts it in all.
      exempt "$name" hud && continue
      output=$("$levelrun" --mute --pack $pack --level $index --mode $mode --footprint 2>&1)
      status=$?
      covered=$(printf '%s\n' "$output" | hud_cover)
      if [ $status -ne 0 ] || ! printf '%s\n' "$output" | grep -q '^footprint hero '; then
        fail "$row: levelrun --footprint shows no hero (exit $status): $output"
      elif [ -n "$covered" ]; then
        fail "$row: under the HUD: $covered"
      fi
      ;;
    losing)
      # In a challenge mode, a play that wins without meeting the challenge has lost it too.
      output=$("$levelrun" --mute --pack $pack --level $index --mode $mode --frames $FRAMES --script "$solutions/$stem.lose.txt" 2>&1)
      status=$?
      if [ $status -ne 0 ] || ! printf '%s\n' "$output" | grep -q '^outcome LOST\|^challenge unmet'; then
        fail "$row: the losing script does not lose (exit $status): $output"
      fi
      ;;
    careless)
      random=$CARELESS_RANDOM_PLAYS
      [ "$mode" -ne 0 ] && random=$CARELESS_RANDOM_PLAYS_IN_MODES
      first=0
      [ "$index" -eq 0 ] && first=1
      output=$("$levelrun" --mute --pack $pack --level $index --mode $mode --careless all --careless-random $random 2>&1)
      status=$?
      if [ $status -ne 0 ] || ! printf '%s\n' "$output" | grep -q '^careless none '; then
        fail "$row: the careless table does not play (exit $status): $output"
        continue
      fi
      faults=$(printf '%s\n' "$output" | careless_faults $first)
      while read -r family fault; do
        [ -z "$family" ] && continue
        exempt "$row" "$family" && continue
        fail "$row: careless $family: $fault"
      done <<FAULTS
$faults
FAULTS
      ;;
    *)
      echo "levels_test: unknown check $check" >&2
      exit 2
      ;;
  esac
done <<EOF
$judged_names
EOF
echo "$check${suffix:+ ($suffix)}: $judged of $count levels judged, $failures failing"
exit $failures
