#!/bin/sh
# How hard each level of the bundle's packs is in each mode, as a Markdown table:
#   difficulty_table.sh LEVELSOLVER PACK_LEVELS LEVELRUN SOLUTIONS [JOBS [OUT]]
# One row a level and mode that has a solution script (SOLUTIONS/NAME.txt, NAME.fruit_challenge.txt,
# NAME.challenge.txt): how many of 100 random careless mixes reach the goal (three stars; in modes
# 1 and 2 the challenge) and the timing window of each action of the solution, in frames
# (levelsolver --measure). JOBS levels are measured side by side (1 unless given); the table goes
# to OUT, or to standard output.
solver=$1
pack_levels=$2
levelrun=$3
solutions=$4
jobs=${5:-1}
[ -n "$6" ] && exec >"$6"
export ALSOFT_DRIVERS=null

list=$("$pack_levels" "$levelrun" names) || exit 1
echo "| Level | Mode | Random goal | Windows (frames) |"
echo "|---|---|---|---|"
printf '%s\n' "$list" | while read -r pack index name; do
  for mode in 0 1 2; do
    case $mode in 0) suffix= ;; 1) suffix=.fruit_challenge ;; 2) suffix=.challenge ;; esac
    script="$solutions/${name%.xml}$suffix.txt"
    [ -f "$script" ] && echo "$pack $index $mode $script"
  done
done | xargs -P "$jobs" -L 1 sh -c '"$0" --pack $1 --level $2 --mode $3 --measure "$4" 2>&1' "$solver" |
  sed -n 's/^difficulty \([^ ]*\)\.xml mode \([0-9]\) random \([^ ]*\) windows \(.*\)/| \1 | \2 | \3 | \4 |/p' | sort
