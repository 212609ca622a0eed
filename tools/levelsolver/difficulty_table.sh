#!/bin/sh
# How hard each level of the bundle's packs is in each mode, as a Markdown table:
#   difficulty_table.sh LEVELSOLVER PACK_LEVELS LEVELRUN LEVELS SOLUTIONS [JOBS [OUT]]
# One row a level and mode that has a solution script (SOLUTIONS/NAME.txt, NAME.fruit_challenge.txt,
# NAME.challenge.txt): how many of 100 random careless mixes reach the goal (three stars; in modes
# 1 and 2 the challenge), the timing window of each action of the solution, in frames
# (levelsolver --measure), and the cksum of the level's file and the solution it was measured
# with (LEVELS/NAME.xml, then the script), by which the levels check finds rows gone stale.
# JOBS levels are measured side by side (1 unless given); the table goes to OUT, or to standard
# output.
solver=$1
pack_levels=$2
levelrun=$3
levels=$4
solutions=$5
jobs=${6:-1}
[ -n "$7" ] && exec >"$7"
export ALSOFT_DRIVERS=null

list=$("$pack_levels" "$levelrun" names) || exit 1
echo "| Level | Mode | Random goal | Windows (frames) | Measured |"
echo "|---|---|---|---|---|"
printf '%s\n' "$list" | while read -r pack index name; do
  for mode in 0 1 2; do
    case $mode in 0) suffix= ;; 1) suffix=.fruit_challenge ;; 2) suffix=.challenge ;; esac
    script="$solutions/${name%.xml}$suffix.txt"
    [ -f "$script" ] && echo "$pack $index $mode $script $(cat "$levels/$name" "$script" | cksum | cut -d' ' -f1)"
  done
done | xargs -P "$jobs" -L 1 sh -c '"$0" --pack $1 --level $2 --mode $3 --measure "$4" 2>&1 | sed "s/\$/ $5/"' "$solver" |
  sed -n 's/^difficulty \([^ ]*\)\.xml mode \([0-9]\) random \([^ ]*\) windows \([^ ]*\) \([0-9]*\)$/| \1 | \2 | \3 | \4 | \5 |/p' | sort
