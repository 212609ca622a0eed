#!/bin/sh
# levelsolver on the real bundle, one case per line of a case file:
#   levelsolver_test.sh LEVELSOLVER LEVELRUN CASES SOLUTIONS
#   STATUS | TEXT THE OUTPUT MUST HOLD (a grep pattern) | LEVEL ARGUMENTS | SEARCH ARGUMENTS
# The level arguments (level and mode) go to the solver and, when it finds a script, to levelrun,
# which must play that script to its expectation; the search arguments (bounds) go to the solver
# alone; a measure (--measure) prints no script and is not played. @SOLUTIONS@ stands for the
# packs' solution scripts. Blank and # lines are skipped.
solver=$1
levelrun=$2
cases=$3
solutions=$4
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
failures=0
while IFS='|' read -r expected text level search; do
  case "$expected" in ''|\#*) continue ;; esac
  expected=$(echo "$expected" | tr -d ' ')
  text=$(echo "$text" | sed 's/^ *//; s/ *$//')
  search=$(printf '%s' "$search" | sed "s|@SOLUTIONS@|$solutions|g")
  # shellcheck disable=SC2086
  "$solver" $level $search >"$out/script.txt" 2>"$out/said.txt" </dev/null
  status=$?
  if [ "$status" -ne "$expected" ] || ! cat "$out/script.txt" "$out/said.txt" | grep -q -- "$text"; then
    echo "FAILED: levelsolver $level $search exited $status (wanted $expected, output holding \"$text\") and said:"
    cat "$out/script.txt" "$out/said.txt"
    failures=$((failures + 1))
    continue
  fi
  [ "$status" -eq 0 ] || continue
  case "$search" in *--measure*) continue ;; esac
  # shellcheck disable=SC2086
  if ! "$levelrun" $level --script "$out/script.txt" >"$out/run.txt" 2>&1; then
    echo "FAILED: levelrun $level does not play the script of levelsolver $level $search to its end:"
    cat "$out/script.txt" "$out/run.txt"
    failures=$((failures + 1))
  fi
done < "$cases"
exit $failures
