#!/bin/sh
# The levels of the bundle's packs, through levelrun, for the build, the tests and authors:
#   pack_levels.sh LEVELRUN names [MODE]
#       "PACK INDEX NAME" for every level of the game's six packs (an empty pack, or one the
#       lists lack, adds nothing), in play order, one a line; with MODE 1 or 2 only the levels
#       whose node for the mode sets a condition
#   pack_levels.sh LEVELRUN record SOLUTIONS JOURNALS
#       plays each level's solution script in each mode (SOLUTIONS/NAME.txt in mode 0,
#       NAME.fruit_challenge.txt in mode 1, NAME.challenge.txt in mode 2, NAME without ".xml"; a
#       mode without its script is left out) and keeps the journal as the game's hint looks for it
#       (JOURNALS/NAME.xml.rep.lw, NAME.xml.fruit_challenge.rep.lw, NAME.xml.challenge.rep.lw)
#       when the script's expectation holds; a solution that fails leaves no journal, and says so
#   pack_levels.sh LEVELRUN frames SOLUTIONS TABLE
#       writes TABLE anew: the frame each solution wins at, one row a level and mode ("NAME.xml",
#       "NAME.xml.fruit_challenge", "NAME.xml.challenge")
#   pack_levels.sh LEVELRUN screenshots DIR CONTACT_SHEET
#       frame 1 of every level as DIR/NAME.png, and all of them in DIR/contact_sheet.png
# Every run lasts FRAMES frames (60 s of level time): long enough for every solution.
levelrun=$1
command=$2
FRAMES=3600
# Batch runs are never heard: OpenAL's null backend, not the machine's sound device.
export ALSOFT_DRIVERS=null

# "PACK INDEX NAME" lines of the game's six packs in play order, from one levelrun --list (which
# fails when a listed level does not load); with a MODE (0, 1, 2), only the levels played in it.
PACKS=6
names() {
  list=$("$levelrun" --list) || return 1
  # A level listed past the last pack would never be played nor proven.
  beyond=$(printf '%s\n' "$list" | awk -v packs=$PACKS 'NF && $1 >= packs' | head -n 1)
  if [ -n "$beyond" ]; then
    printf "pack_levels: the lists have a pack past the game's %d: %s\n" $PACKS "$beyond" >&2
    return 1
  fi
  printf '%s\n' "$list" | awk -v mode="${1:-0}" '{ for (i = 4; i <= NF; i++) if ($i == mode) { print $1, $2, $3; next } }'
}

# What a mode adds to a level's names: its solution "NAME$suffix.txt", its journal
# "NAME.xml$suffix.rep.lw", its row "NAME.xml$suffix" in the winning frames.
MODES="0 1 2"
mode_suffix() {
  case "$1" in
    1) echo .fruit_challenge ;;
    2) echo .challenge ;;
  esac
}

# The frame of "outcome WON frame=F stars=S" in a run's output, or nothing.
won_frame() {
  sed -n 's/^outcome WON frame=\([0-9]*\).*/\1/p'
}

case "$command" in
  names)
    names "$3"
    ;;
  record)
    solutions=$3
    journals=$4
    mkdir -p "$journals" || exit 1
    scratch=$(mktemp -d) || exit 1
    trap 'rm -rf "$scratch"' EXIT
    list=$(names) || exit 1
    printf '%s\n' "$list" | while read -r pack index name; do
      for mode in $MODES; do
        suffix=$(mode_suffix $mode)
        script="$solutions/${name%.xml}$suffix.txt"
        journal="$name$suffix.rep.lw"
        rm -f "$journals/$journal"
        [ $mode -ne 0 ] && [ ! -f "$script" ] && continue
        if "$levelrun" --mute --pack "$pack" --level "$index" --mode $mode --frames $FRAMES --script "$script" \
             --record "$scratch/" >"$scratch/output" 2>&1; then
          mv "$scratch/$journal" "$journals/$journal"
        else
          printf 'pack_levels: the solution of %s in mode %d does not hold, so it has no journal:\n' "$name" $mode >&2
          cat "$scratch/output" >&2
        fi
      done
    done
    ;;
  frames)
    solutions=$3
    table=$4
    list=$(names) || exit 1
    {
      echo "# The frame each level's solution script wins at (map name, frame); written by"
      echo "# cmake --build build --target level_winning_frames"
      printf '%s\n' "$list" | while read -r pack index name; do
        for mode in $MODES; do
          suffix=$(mode_suffix $mode)
          script="$solutions/${name%.xml}$suffix.txt"
          [ $mode -ne 0 ] && [ ! -f "$script" ] && continue
          frame=$("$levelrun" --mute --pack "$pack" --level "$index" --mode $mode --frames $FRAMES --script "$script" | won_frame)
          echo "$name$suffix ${frame:-not-won}"
        done
      done
    } >"$table.new" && mv "$table.new" "$table"
    if grep -q ' not-won$' "$table"; then
      echo "pack_levels: some solutions do not win (not-won in $table)" >&2
      exit 1
    fi
    echo "wrote $table"
    ;;
  screenshots)
    dir=$3
    sheet=$4
    mkdir -p "$dir" || exit 1
    list=$(names) || exit 1
    shots=$(printf '%s\n' "$list" | while read -r pack index name; do
      "$levelrun" --mute --pack "$pack" --level "$index" --frames 1 --screenshot "$dir/${name%.xml}.png@1" >/dev/null || exit 1
      echo "$dir/${name%.xml}.png"
    done) || exit 1
    # shellcheck disable=SC2086
    "$sheet" --out "$dir/contact_sheet.png" --columns 6 --width 200 $shots
    ;;
  *)
    sed -n '2,17p' "$0" >&2
    exit 2
    ;;
esac
