#!/bin/sh
# levelrun on the real bundle (the one beside the program) with the fixture levels as its maps
# folder, one case per line of a case file:
#   STATUS | TEXT THE OUTPUT MUST HOLD (a grep pattern) | ARGUMENTS
# "@SCRIPTS@" in the arguments is this folder (touch scripts), "@MAPS@" the fixture maps and
# "@OUT@" a temporary folder of the case file's run; blank and # lines are skipped.
levelrun=$1
maps=$2
cases=$3
scripts=$(dirname "$0")
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
failures=0
while IFS='|' read -r expected text arguments; do
  case "$expected" in ''|\#*) continue ;; esac
  expected=$(echo "$expected" | tr -d ' ')
  text=$(echo "$text" | sed 's/^ *//; s/ *$//')
  arguments=$(echo "$arguments" | sed "s|@SCRIPTS@|$scripts|g; s|@MAPS@|$maps|g; s|@OUT@|$out|g")
  # shellcheck disable=SC2086
  output=$("$levelrun" --maps-dir "$maps" $arguments 2>&1 </dev/null)
  status=$?
  if [ "$status" -ne "$expected" ] || ! printf '%s\n' "$output" | grep -q -- "$text"; then
    echo "FAILED: levelrun $arguments exited $status (wanted $expected, output holding \"$text\") and said:"
    printf '%s\n' "$output"
    failures=$((failures + 1))
  fi
done < "$cases"
exit $failures
