#!/usr/bin/env bash
# What a level's frame costs beside its physics, over one pack's solutions (default: the first).
#   bench/level_frame_cost.sh LEVELRUN [PACK]
#       thread CPU per frame: levelrun --frame-cost, the game's frame interleaved with a step of a
#       plain Box2D copy of the level's world; noisy on a loaded machine
#   bench/level_frame_cost.sh LEVELRUN [PACK] --instructions
#       instructions per frame under callgrind (steady whatever the load): the game's frame
#       (GameScene::update) and the Box2D step inside it, from two runs of the solution that end
#       before its win (their difference cancels the loading)
# Prints a line per level and the median ratio over the pack.
set -euo pipefail
levelrun=$1
pack=${2:-0}
mode=${3:-cpu}
solutions="$(dirname "$0")/../assets/levels/solutions"
frames_table="$(dirname "$0")/../tests/tools/levels/winning_frames.txt"
export ALSOFT_DRIVERS=null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Inclusive instructions of the function named $2 in callgrind's output $1.
inclusive() {
  callgrind_annotate --inclusive=yes "$1" 2>/dev/null | grep -F "$2 [" | head -1 | awk '{gsub(",", "", $1); print $1}'
}

ratios=()
index=0
while output=$("$levelrun" --pack "$pack" --level "$index" --frames 1 2>/dev/null); do
  name=$(printf '%s\n' "$output" | sed -n 's/^level //p')
  script="$solutions/${name%.xml}.txt"
  index=$((index + 1))
  [ -f "$script" ] || continue
  run=("$levelrun" --pack "$pack" --level $((index - 1)) --script "$script")
  if [ "$mode" = "--instructions" ]; then
    won=$(awk -v n="$name" '$1 == n {print $2}' "$frames_table")
    long=$((won - 5)) short=$(((won - 5) / 2))
    for frames in "$short" "$long"; do
      valgrind --tool=callgrind --callgrind-out-file="$work/$frames.out" "${run[@]}" --frames "$frames" >/dev/null 2>&1 || true  # short of the win: the expectation fails
    done
    game=$(( ($(inclusive "$work/$long.out" "GameScene::update(float)") - $(inclusive "$work/$short.out" "GameScene::update(float)")) / (long - short) ))
    step=$(( ($(inclusive "$work/$long.out" "b2World::Step(float, int, int)") - $(inclusive "$work/$short.out" "b2World::Step(float, int, int)")) / (long - short) ))
    ratio=$(awk -v g="$game" -v s="$step" 'BEGIN {printf "%.2f", g / s}')
    printf '%s: game %d, Box2D step %d, excess %d instructions a frame, ratio %s\n' "$name" "$game" "$step" $((game - step)) "$ratio"
  else
    line=$("${run[@]}" --frame-cost 30 2>/dev/null | grep '^frame cost')
    ratio=$(printf '%s\n' "$line" | sed -n 's/.*ratio \([0-9.]*\).*/\1/p')
    printf '%s: %s\n' "$name" "$line"
  fi
  ratios+=("$ratio")
done
printf '%s\n' "${ratios[@]}" | sort -n | awk '{r[NR] = $1} END {if (NR) printf "median ratio %.2f over %d levels\n", (NR % 2 ? r[(NR + 1) / 2] : (r[NR / 2] + r[NR / 2 + 1]) / 2), NR}'
