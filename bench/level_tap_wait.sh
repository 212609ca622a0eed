#!/usr/bin/env bash
# What a player waits for between the hub's Play and the level's first frame, on the path the
# game takes: krel2 --headless --real-clock (the real pace, resources on the loader thread) walks
# the menu and the map to 1-2's hub and taps Play. The wait is the game time from that tap to
# "level start"; the designed part of it (the curtain and the loading card) is the same wait run
# once at the fixed step, where loading costs no game time. Also prints the longest frame of the
# transition, the hitch a player sees: every frame from the tap to the level's first one (whose
# length is the step of the frame after it). Frames below 100 % include the loading screen's
# designed sleep of up to 50 ms, which ends early when the loader is done; the busiest frame is the
# longest without that sleep (the trace's "loading wait").
#   bench/level_tap_wait.sh KREL2 PREFS [RUNS]
#       KREL2  build/krel2
#       PREFS  tests/road/social-prefs.json (1-1 won, 1-2 open, no intro)
#       RUNS   real-pace runs (default 5)
# Prints the designed time, each run's wait above it and the median, in milliseconds, and the
# machine's load.
set -euo pipefail
krel2=$1
prefs=$2
runs=${3:-5}
export ALSOFT_DRIVERS=null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The walk, its waits in frames ($1): at the real pace a frame passes in a few milliseconds, so
# long waits let each screen finish its entrance before the next tap.
walk_script() {
  cat <<EOF
until screen 2 within 100000
wait $1
tap 320 785
until screen 9 within 100000
close-popups 150
wait $1
tap-control AnimatedButtonEx#0 "2"
until trace "hub shown 1-2" within 100000
wait $1
tap 320 765
until trace "level start 1-2" within 100000
wait 2
quit
EOF
}
walk_script 60 >"$work/fixed.txt"
walk_script 600 >"$work/real.txt"

# Prints "WAIT_MS LONGEST_FRAME_MS BUSIEST_FRAME_MS" of one run of the script $1; the rest are
# krel2's options. A frame's sleep is traced within it; its length is the next update's step.
tap_wait() {
  local data="$work/data" script=$1
  shift
  rm -rf "$data" && mkdir "$data"
  "$krel2" --headless --trace --data-dir "$data" --keychain-dir "$data" --pasteboard-dir "$data" \
    --with-prefs "$prefs" --script "$script" "$@" 2>/dev/null |
    awk 'function frame(step) {
           if (step > worst) worst = step
           if (step - slept > worstWork) worstWork = step - slept
           slept = 0
         }
         /^touch up 0 320 765/ { on = 1; next }
         /^loading wait / { slept += $3 / 1000 }
         on && !started && /^update / { sum += $2; frame($2) }
         on && /^level start/ { started = 1; next }
         started && !found && /^update / { frame($2); found = 1 }
         END { if (!found) exit 1; printf "%.0f %.0f %.0f\n", sum * 1000, worst * 1000, worstWork * 1000 }' || {
    echo "failed: krel2 never started 1-2 from its hub" >&2
    exit 1
  }
}

designed=$(tap_wait "$work/fixed.txt" | cut -d' ' -f1)
echo "designed wait (fixed step): $designed ms"
for ((run = 0; run < runs; ++run)); do
  read -r wait worst busiest < <(tap_wait "$work/real.txt" --real-clock)
  echo "run $run: $wait ms, $((wait - designed)) ms above the design, longest frame $worst ms," \
    "the busiest frame without the designed sleep $busiest ms"
  echo $((wait - designed)) >>"$work/above"
done
median=$(sort -n "$work/above" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
echo "median above the design: $median ms over $runs runs (load $(cut -d' ' -f1 /proc/loadavg))"
