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
# The designed part of the game's figure (the loading bar's last half second and the logo) is the
# same start-up run once at the fixed step, where loading costs no game time: its game time up to
# that screen. Prints it, each median in milliseconds with the game's time above the design, and
# the machine's load. The time above the design includes the process start the bare program shows.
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

# The game time in milliseconds from the start to the first screen that takes a tap, at the fixed
# step: the designed part of the wait.
designed_run() {
  local data="$work/data" ms
  rm -rf "$data" && mkdir "$data"
  ms=$(printf 'until trace "popup shown" within 100000\nquit\n' |
    MESA_SHADER_CACHE_DIR="$work/warm" "$krel2" --headless --trace --data-dir "$data" --keychain-dir "$data" \
      --pasteboard-dir "$data" --script - 2>/dev/null |
    awk '/^update / { sum += $2 } /^(popup shown|screen 0 -> 2)/ { printf "%.0f\n", sum * 1000; exit }' || true)
  [ -n "$ms" ] || {
    echo "failed: krel2 at the fixed step never reached a screen that takes a tap" >&2
    exit 1
  }
  echo "$ms"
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
designed=$(designed_run)
echo "designed start-up (fixed step): $designed ms"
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

median() { sort -n "$1" | awk '{v[NR] = $1} END {printf "%.0f\n", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
for cache in cold warm; do
  game=$(median "$work/game.$cache")
  printf 'start-up %s: krel2 median %5d ms (%d ms above the design), bare %5d ms over %d runs\n' "$cache" \
    "$game" $((game - designed)) "$(median "$work/bare.$cache")" "$runs"
done
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
