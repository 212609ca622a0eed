#!/bin/sh
# levelrun against the fixture levels: each case is the expected exit status, a text the
# output must hold, and the arguments.
levelrun=$1
bundle=$2
failures=0
check() {
  expected=$1 text=$2
  shift 2
  output=$("$levelrun" --bundle-dir "$bundle" "$@" 2>&1)
  status=$?
  if [ "$status" -ne "$expected" ] || ! printf '%s\n' "$output" | grep -q -- "$text"; then
    echo "FAILED: levelrun $* exited $status (wanted $expected) and said:"
    printf '%s\n' "$output"
    failures=$((failures + 1))
  fi
}
check 0 'frame [0-9]*: dynamic polygon 3 rests' --map resting_shapes --frames 240 --trace
check 0 'census circle=1 gameDesign=1 polygon=2 rectangle=1' --map resting_shapes --frames 1
check 0 'outcome NONE frame=5 stars=0' --map resting_shapes --frames 5
check 0 'validate OK' --map resting_shapes --validate
check 1 'not_xml.xml is not a level file' --map not_xml
check 1 'unknown map nowhere' --map nowhere
check 1 'node 2 <polygon> refused: an outline needs three distinct points' --map two_point_polygon
check 1 'node 2 <circle> refused: "radius" nan is not a size' --map nan_radius
check 1 'node 2 <rectangle> refused: "width" 1e9 is not a size' --map huge_rectangle
check 1 'node 2 <rectangel> is no kind of level object' --map misspelt_shape
check 1 'node 2 <gameDesign> comes after objects' --map design_after_objects --validate
check 1 'no layer named "Objects"' --map no_signature_layer --validate
check 1 'expectation not met' --map resting_shapes --frames 3 --script "$(dirname "$0")/expect_won.txt"
check 2 'script line 1' --map resting_shapes --script "$(dirname "$0")/bad_script.txt"
check 2 'give --map' --frames 3
check 2 'bad option --frames x' --map resting_shapes --frames x
exit $failures
