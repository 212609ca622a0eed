#!/usr/bin/env bash
# What a level's start-up costs against a bare program that opens the same headless GLES2
# display and draws one textured quad through a compiled shader, and what the game's own first
# frame costs beside both. (What a player waits for at start-up: bench/startup_cost.sh.)
#   bench/level_start_cost.sh LEVELRUN BARE [RUNS] [KREL2]
#       LEVELRUN  build/levelrun (times `--pack 0 --level 0 --screenshot F@1`)
#       BARE      build/bench/bare_gles2_start
#       RUNS      runs of each program, interleaved so a load change hits all alike (default 9)
#       KREL2     build/krel2 (times `--headless --frames 1`; default: beside LEVELRUN)
# Each run starts with empty saved state (nothing cached). Prints every program's median wall
# and CPU (user + system) time in milliseconds and its wall ratio to the bare program.
set -euo pipefail
levelrun=$1
bare=$2
runs=${3:-9}
krel2=${4:-$(dirname "$levelrun")/krel2}
export ALSOFT_DRIVERS=null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Runs the command, appending "wall cpu" in milliseconds to the file $1.
timed() {
  local out=$1 start end usage
  shift
  start=$(date +%s%N)
  # bash's `time` gives the command's own user and system seconds.
  usage=$( { TIMEFORMAT='%U %S'; time "$@" >/dev/null 2>&1; } 2>&1 ) || {
    echo "failed: $*" >&2
    exit 1
  }
  end=$(date +%s%N)
  awk -v w=$(((end - start) / 1000000)) -v u="$usage" 'BEGIN {split(u, t, " "); printf "%d %.0f\n", w, (t[1] + t[2]) * 1000}' >>"$out"
}

for ((run = 0; run < runs; ++run)); do
  timed "$work/bare" "$bare" "$work/bare.png"
  timed "$work/levelrun" "$levelrun" --pack 0 --level 0 --screenshot "$work/level.png@1" --frames 1
  rm -rf "$work/data" && mkdir "$work/data"
  timed "$work/krel2" "$krel2" --headless --frames 1 --data-dir "$work/data" \
    --keychain-dir "$work/data" --pasteboard-dir "$work/data"
done

# Median of column $2 in file $1.
median() {
  sort -n -k"$2","$2" "$1" | awk -v c="$2" '{v[NR] = $c} END {print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2)}'
}
bareWall=$(median "$work/bare" 1)
for name in bare levelrun krel2; do
  wall=$(median "$work/$name" 1)
  cpu=$(median "$work/$name" 2)
  awk -v n="$name" -v w="$wall" -v c="$cpu" -v b="$bareWall" -v r="$runs" \
    'BEGIN {printf "%-9s median wall %5.0f ms, cpu %5.0f ms over %d runs: %.2f x the bare program\n", n, w, c, r, w / b}'
done
