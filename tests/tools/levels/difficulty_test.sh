#!/bin/sh
# The packs' difficulty, from the measured table (cmake --build build --target level_difficulty):
#   difficulty_test.sh LEVELRUN PACK_LEVELS LEVELS SOLUTIONS TABLE EXEMPTIONS
# 1. The table is current: every level and mode with a solution has its row, measured from the
#    level's file and solution as they are now (the row's cksum), its solution reaching the goal.
# 2. Each pack's main road rises and its secret levels are the hardest, in the classic play.
#    A level's difficulty is the sum, over its solution's actions, of 1 / (window + 1): a move that
#    must hit one frame counts a half, a move free within two seconds almost nothing. Rests are
#    allowed: the second half of the main road (the pack's first 20 levels, or as many as it has)
#    must average at least its first half, and the secret levels (21-24) at least the whole main
#    road. A pack is judged from four levels on.
# EXEMPTIONS lines "packP road-order|secrets reason" (P as in `pack_levels.sh names`) excuse a pack.
levelrun=$1
pack_levels=$2
levels=$3
solutions=$4
table=$5
exemptions=$6

list=$("$pack_levels" "$levelrun" names) || exit 1
failures=$(printf '%s\n' "$list" | while read -r pack index name; do
  stem=${name%.xml}
  for mode in 0 1 2; do
    case $mode in 0) suffix= ;; 1) suffix=.fruit_challenge ;; 2) suffix=.challenge ;; esac
    script="$solutions/$stem$suffix.txt"
    [ -f "$script" ] || continue
    sum=$(cat "$levels/$name" "$script" | cksum | cut -d' ' -f1)
    row=$(awk -F'|' -v stem="$stem" -v mode=$mode '
      { gsub(/ /, "") } $2 == stem && $3 == mode { print $5 " " $6 }' "$table")
    case $row in
      "") echo "$stem mode $mode: no row in the table" ;;
      -*) echo "$stem mode $mode: its solution does not reach the goal" ;;
      *" $sum") ;;
      *) echo "$stem mode $mode: measured from another level file or solution" ;;
    esac
  done
done)
if [ -n "$failures" ]; then
  printf 'stale: %s\n' "$failures" | sed '2,$s/^/stale: /'
  echo "measure the levels anew: cmake --build build --target level_difficulty"
  exit 1
fi

# Each pack's levels in map order with their difficulty, then the verdicts.
printf '%s\n' "$list" | awk -v table="$table" -v exemptions="$exemptions" '
  BEGIN {
    while ((getline line < table) > 0) {
      split(line, c, "|")
      gsub(/ /, "", c[2]); gsub(/ /, "", c[3]); gsub(/ /, "", c[5])
      if (c[3] != "0" || c[5] !~ /^[0-9]/) continue
      n = split(c[5], w, ",")
      d = 0
      for (i = 1; i <= n; ++i) d += 1 / (w[i] + 1)
      difficulty[c[2]] = d
    }
    while ((getline line < exemptions) > 0) {
      split(line, e, " ")
      if (e[2] == "road-order" || e[2] == "secrets") exempt[e[1] " " e[2]] = 1
    }
  }
  {
    stem = $3; sub(/\.xml$/, "", stem)
    if (!(stem in difficulty)) next
    count[$1]++
    if ($2 < 20) { road[$1, ++roadCount[$1]] = difficulty[stem] } else { secrets[$1] += difficulty[stem]; ++secretCount[$1] }
  }
  # A fault fails the check unless the pack is exempt from it; an exemption must still be needed.
  function judge(pack, family, fault, what,   key) {
    key = "pack" pack " " family
    if (!fault) return
    used[key] = 1
    if (key in exempt) print "  exempt: " what
    else { print "  FAIL: " what; failed = 1 }
  }
  function mean(pack, from, to,   i, s) { for (i = from; i <= to; ++i) s += road[pack, i]; return s / (to - from + 1) }
  END {
    for (pack = 0; pack < 6; ++pack) {
      n = roadCount[pack]
      if (n < 4) continue
      half = int(n / 2)
      first = mean(pack, 1, half); second = mean(pack, half + 1, n); whole = mean(pack, 1, n)
      line = sprintf("pack%d: main road %d levels, first half %.3f, second half %.3f", pack, n, first, second)
      if (secretCount[pack]) line = line sprintf(", secret levels %.3f", secrets[pack] / secretCount[pack])
      print line
      judge(pack, "road-order", second < first, "the main road gets easier: its second half is easier than its first")
      judge(pack, "secrets", secretCount[pack] && secrets[pack] / secretCount[pack] < whole,
            "the secret levels are easier than the main road (" sprintf("%.3f", whole) ")")
    }
    for (key in exempt) if (!(key in used)) { print "FAIL: " key " is exempt, yet holds: remove its line"; failed = 1 }
    exit failed
  }'
