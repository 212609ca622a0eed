#!/bin/sh
# levelrun against the fixture levels, one case per line of a case file:
#   STATUS | TEXT THE OUTPUT MUST HOLD (a grep pattern) | ARGUMENTS
# "@SCRIPTS@" in the arguments is this folder (touch scripts); blank and # lines are skipped.
levelrun=$1
fixtures=$2
cases=$3
scripts=$(dirname "$0")
failures=0
while IFS='|' read -r expected text arguments; do
  case "$expected" in ''|\#*) continue ;; esac
  expected=$(echo "$expected" | tr -d ' ')
  text=$(echo "$text" | sed 's/^ *//; s/ *$//')
  arguments=$(echo "$arguments" | sed "s|@SCRIPTS@|$scripts|g")
  # shellcheck disable=SC2086
  output=$("$levelrun" --bundle-dir "$fixtures" $arguments 2>&1 </dev/null)
  status=$?
  if [ "$status" -ne "$expected" ] || ! printf '%s\n' "$output" | grep -q -- "$text"; then
    echo "FAILED: levelrun $arguments exited $status (wanted $expected, output holding \"$text\") and said:"
    printf '%s\n' "$output"
    failures=$((failures + 1))
  fi
done < "$cases"
exit $failures
