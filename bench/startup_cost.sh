#!/usr/bin/env bash
# What a player waits for at start-up, on the path the game takes: krel2 --headless --real-clock
# (the clock at the real pace, resources on the loader thread) from its start to the first screen
# that takes a tap (the start-up's first popup or the menu), beside the bare program that opens
# the same display and compiles and draws one textured quad. Each program runs with Mesa's shader
# cache empty (cold: the first run after an install) and filled by the run before (warm).
#   bench/startup_cost.sh KREL2 BARE [RUNS]
#       KREL2  build/krel2
#       BARE   build/bench/bare_gles2_start
#       RUNS   runs of each, interleaved so a load change hits all alike (default 5)
# Prints each median in milliseconds and the machine's load; the designed loading bar and logo
# are part of the game's figure.
set -euo pipefail
krel2=$1
bare=$2
runs=${3:-5}
export ALSOFT_DRIVERS=null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/warm"

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# Milliseconds from the game's start to its first screen that takes a tap, with the shader cache $1.
game_run() {
  local cache=$1 data="$work/data" start line
  rm -rf "$data" && mkdir "$data"
  start=$(now_ms)
  line=$(printf 'until trace "popup shown" within 100000\nquit\n' |
    MESA_SHADER_CACHE_DIR=$cache stdbuf -oL "$krel2" --headless --real-clock --trace --data-dir "$data" \
      --keychain-dir "$data" --pasteboard-dir "$data" --script - 2>/dev/null |
    grep -m1 -E '^(popup shown|screen 0 -> 2)' || true)
  [ -n "$line" ] || {
    echo "failed: krel2 never reached a screen that takes a tap" >&2
    exit 1
  }
  echo $(($(now_ms) - start))
}

bare_run() {
  local cache=$1 start
  start=$(now_ms)
  MESA_SHADER_CACHE_DIR=$cache "$bare" "$work/bare.png" >/dev/null 2>&1 || {
    echo "failed: $bare" >&2
    exit 1
  }
  echo $(($(now_ms) - start))
}

# Fills the warm cache once for each program.
game_run "$work/warm" >/dev/null
bare_run "$work/warm" >/dev/null
for ((run = 0; run < runs; ++run)); do
  rm -rf "$work/cold" && mkdir "$work/cold"
  game_run "$work/cold" >>"$work/game.cold"
  rm -rf "$work/cold" && mkdir "$work/cold"
  bare_run "$work/cold" >>"$work/bare.cold"
  game_run "$work/warm" >>"$work/game.warm"
  bare_run "$work/warm" >>"$work/bare.warm"
done

median() { sort -n "$1" | awk '{v[NR] = $1} END {print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2)}'; }
for cache in cold warm; do
  printf 'start-up %s: krel2 median %5d ms, bare %5d ms over %d runs\n' "$cache" \
    "$(median "$work/game.$cache")" "$(median "$work/bare.$cache")" "$runs"
done
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
