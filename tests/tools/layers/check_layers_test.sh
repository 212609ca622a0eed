#!/usr/bin/env bash
# The layer check on small trees: a clean one passes, each kind of crossing fails and is named.
set -uo pipefail
check=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

tree() {  # a fresh tree of engine and game files that point the right way
  rm -rf "$work/t" && mkdir -p "$work/t/qvframework/core" "$work/t/qvframework/app/linux" "$work/t/game/store"
  printf '#include "qvframework/core/A.h"\n' >"$work/t/qvframework/core/A.cpp"
  printf '#include "qvframework/core/A.h"\n#include "qvframework/app/B.h"\n' >"$work/t/qvframework/app/linux/H.cpp"
  printf '#include "qvframework/app/linux/H.h"\n' >"$work/t/game/G.cpp"
  printf 'krel2_add_library(qv_app SOURCES B.cpp LIBS qv_core qv_platform)\n' >"$work/t/qvframework/app/CMakeLists.txt"
  printf '#include "game/prefs/Keys.h"\n#include "qvframework/app/B.h"\n' >"$work/t/game/store/S.cpp"
  printf 'krel2_add_library(krel2_store SOURCES S.cpp LIBS krel2_prefs qv_app)\n' >"$work/t/game/store/CMakeLists.txt"
}

expect() {  # expect PASS|FAIL [TEXT the output must hold]
  local want=$1 text=${2:-} out status
  out=$("$check" "$work/t" 2>&1); status=$?
  if [[ $want == PASS && $status -ne 0 ]] || [[ $want == FAIL && $status -ne 1 ]]; then
    echo "expected $want, got exit $status: $out"; failed=1
  elif [[ -n $text && $out != *"$text"* ]]; then
    echo "expected the output to name '$text': $out"; failed=1
  fi
}

tree; expect PASS
tree; printf '\n#include "qvframework/app/Application.h"\n' >>"$work/t/qvframework/core/A.cpp"
expect FAIL "qvframework/core/A.cpp:3: includes qvframework/app/Application.h"
tree; printf '#include "game/Krel2Application.h"\n' >"$work/t/qvframework/core/A.cpp"
expect FAIL "qvframework/core/A.cpp:1: includes game/Krel2Application.h"
tree; printf '#include "qvframework/app/linux/Host.h"\n' >"$work/t/qvframework/app/B.cpp"
expect FAIL "qvframework/app/B.cpp:1"
tree; printf 'krel2_add_library(qv_app SOURCES B.cpp\n  LIBS qv_linux_host qv_core)\n' >"$work/t/qvframework/app/CMakeLists.txt"
expect FAIL "qvframework/app/CMakeLists.txt:2: links qv_linux_host"
tree; printf 'krel2_add_library(qv_app SOURCES B.cpp LIBS krel2_game)\n' >"$work/t/qvframework/app/CMakeLists.txt"
expect FAIL "links krel2_game"
tree; printf '# qv_linux_host in a comment is no link\n' >>"$work/t/qvframework/app/CMakeLists.txt"
expect PASS
tree; printf '#include "game/play/LevelController.h"\n' >>"$work/t/game/store/S.cpp"
expect FAIL "game/store/S.cpp:3: includes game/play/LevelController.h (game/play) from the lower layer game/store"
tree; printf '#include "game/Krel2Application.h"\n' >"$work/t/game/store/S.cpp"
expect FAIL "game/store/S.cpp:1: includes game/Krel2Application.h"
tree; printf 'krel2_add_library(krel2_store SOURCES S.cpp\n  LIBS krel2_progress)\n' >"$work/t/game/store/CMakeLists.txt"
expect FAIL "game/store/CMakeLists.txt:2: links krel2_progress (game/progress) from the lower layer game/store"
# The level's sub-layers, lowest first: physics, replay, model, objects, scene.
level() {  # the tree with a level whose layers point the right way
  tree; mkdir -p "$work/t/game/level/model" "$work/t/game/level/objects" "$work/t/game/level/scene"
  printf '#include "game/level/physics/Units.h"\n#include "game/level/replay/Journal.h"\n' >"$work/t/game/level/model/M.cpp"
  printf '#include "game/level/model/LevelWorld.h"\n#include "game/level/physics/Units.h"\n' >"$work/t/game/level/objects/O.cpp"
  printf 'krel2_add_library(krel2_level_objects SOURCES O.cpp\n  LIBS krel2_level_model krel2_level_physics)\n' \
    >"$work/t/game/level/objects/CMakeLists.txt"
  printf '#include "game/level/objects/Candy.h"\n#include "game/level/model/LevelWorld.h"\n' >"$work/t/game/level/scene/S.cpp"
  printf 'krel2_add_library(krel2_level_scene SOURCES S.cpp LIBS krel2_level_objects)\n' >"$work/t/game/level/scene/CMakeLists.txt"
}
level; expect PASS
level; printf '#include "game/level/objects/Candy.h"\n' >>"$work/t/game/level/model/M.cpp"
expect FAIL "game/level/model/M.cpp:3: includes game/level/objects/Candy.h (game/level/objects) from the lower layer game/level/model"
level; printf 'krel2_add_library(krel2_level_model SOURCES M.cpp\n  LIBS krel2_level_physics krel2_level_objects)\n' \
  >"$work/t/game/level/model/CMakeLists.txt"
expect FAIL "game/level/model/CMakeLists.txt:2: links krel2_level_objects (game/level/objects) from the lower layer game/level/model"
# Objects reach the scene only through the model's interface: its header is out of their reach.
level; printf '#include "game/level/scene/GameScene.h"\n' >>"$work/t/game/level/objects/O.cpp"
expect FAIL "game/level/objects/O.cpp:3: includes game/level/scene/GameScene.h (game/level/scene) from the lower layer game/level/objects"
level; printf 'krel2_add_library(krel2_level_objects SOURCES O.cpp\n  LIBS krel2_level_scene)\n' \
  >"$work/t/game/level/objects/CMakeLists.txt"
expect FAIL "game/level/objects/CMakeLists.txt:2: links krel2_level_scene (game/level/scene) from the lower layer game/level/objects"
level; mkdir -p "$work/t/game/level/replay"
printf '#include "game/level/model/GameState.h"\n' >"$work/t/game/level/replay/R.cpp"
expect FAIL "game/level/replay/R.cpp:1: includes game/level/model/GameState.h (game/level/model) from the lower layer game/level/replay"
exit $failed
