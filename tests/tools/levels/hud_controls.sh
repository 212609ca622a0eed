#!/bin/sh
# The controls the game's HUD lays over a level, as krel2 builds and draws them:
#   hud_controls.sh KREL2 MODE
# prints one line a control that takes a press, "closed X Y W H LABEL" with the power list shut
# (as a level starts) and "open X Y W H LABEL" with it opened by its arrow (the list remembers
# that between levels), in design pixels, the levels' scene pixels. MODE is the level's mode
# (0-2). Read from the HUD sheet (krel2 --hud-sheet) through the crawl's dump of the drawn
# controls, so that a change of the HUD's layout moves the areas with it.
krel2=$1
mode=$2
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT

# The dump of the sheet after the script lines given.
dump() {
  printf '%swait 30\ncrawl-watch\nwait 2\ncrawl-dump %s\nquit\n' "$1" "$work/dump" |
    "$krel2" --headless --seed 1 --country GB --data-dir "$work/data" --keychain-dir "$work/keychain" \
      --pasteboard-dir "$work/pasteboards" --hud-sheet "$mode" --script - >"$work/log" 2>&1 ||
    { echo "hud_controls: krel2 --hud-sheet $mode failed:" >&2; cat "$work/log" >&2; exit 1; }
  cat "$work/dump"
}

controls() {
  awk -v state="$1" '$1 == "control" { label = $7; for (i = 8; i <= NF; i++) label = label " " $i; print state, $2, $3, $4, $5, label }'
}

closed=$(dump "" | controls closed) || exit 1
[ -n "$closed" ] || { echo "hud_controls: the HUD sheet shows no control" >&2; exit 1; }
printf '%s\n' "$closed"
arrow=$(printf '%s\n' "$closed" | awk '/ExpandCollapseCancelButton/ { print $2 + $4 / 2, $3 + $5 / 2; exit }')
[ -n "$arrow" ] || { echo "hud_controls: the HUD sheet shows no power list arrow" >&2; exit 1; }
dump "wait 30
tap $arrow
wait 60
" | controls open
