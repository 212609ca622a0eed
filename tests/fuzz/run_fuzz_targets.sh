#!/usr/bin/env bash
# Builds every libFuzzer target with clang into BUILD_DIR and runs each for SECONDS, so that a
# harness that crashes on its first inputs, asserts or no longer builds is seen. A finding, a
# crash or a build failure fails the run; the crashing input is left in BUILD_DIR/findings.
#   tests/fuzz/run_fuzz_targets.sh SOURCE_DIR BUILD_DIR SECONDS [JOBS]
set -euo pipefail
source_dir=$1
build_dir=$2
seconds=$3
jobs=${4:-3}

CC=clang CXX=clang++ cmake -S "$source_dir" -B "$build_dir" -G Ninja -DKREL2_FUZZ=ON -DKREL2_BUILD_TESTS=OFF \
  -DKREL2_BUILD_BENCH=OFF >/dev/null
mapfile -t targets < <(sed -n 's/^add_executable(\(fuzz_[a-z_]*\) .*/\1/p; s/^foreach(target \(.*\))$/\1/p' \
  "$source_dir/tests/fuzz/CMakeLists.txt" | tr ' ' '\n' | sed '/^$/d; /^fuzz_/!s/^/fuzz_/' | sort -u)
[ "${#targets[@]}" -gt 0 ] || { echo "no fuzz targets found" >&2; exit 1; }
cmake --build "$build_dir" -j "$jobs" --target "${targets[@]}"

# The seeds each target's comment names: its corpus folder, its dictionary, the fixtures.
seeds_of() {
  case $1 in
    fuzz_png_reader) echo "$source_dir/tests/fuzz/corpus/png_reader" ;;
    fuzz_zlib_stream) echo "$source_dir/tests/fuzz/corpus/zlib_stream" ;;
    fuzz_movie_open) echo "$source_dir/tests/fuzz/corpus/movie_open" ;;
    fuzz_video_library) echo "$source_dir/tests/fuzz/corpus/video_library" ;;
    fuzz_level_file) echo "-dict=$source_dir/tests/fuzz/level.dict $source_dir/tests/game/level/fixtures/maps" ;;
    fuzz_map_document) echo "-dict=$source_dir/tests/fuzz/xml.dict $source_dir/assets/levels/signed" ;;
    fuzz_episode_list) echo "-dict=$source_dir/tests/fuzz/xml.dict $source_dir/assets/episodes" ;;
    fuzz_xml_loaders) echo "-dict=$source_dir/tests/fuzz/xml.dict" ;;
    fuzz_banner_xml) echo "-dict=$source_dir/tests/fuzz/xml.dict" ;;
    fuzz_item_lookup) echo "-dict=$source_dir/tests/fuzz/xml.dict" ;;
    fuzz_element_xml) echo "-dict=$source_dir/tests/fuzz/element.dict" ;;
  esac
}

failed=()
for target in "${targets[@]}"; do
  work="$build_dir/fuzz-run/$target"
  rm -rf "$work" && mkdir -p "$work/corpus" "$build_dir/findings"
  # shellcheck disable=SC2046 # the seeds are words: a dictionary option and folders
  if (cd "$work" && "$build_dir/tests/fuzz/$target" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=4096 \
      -artifact_prefix="$build_dir/findings/$target-" -print_final_stats=1 corpus $(seeds_of "$target") \
      >"$work/log.txt" 2>&1); then
    echo "$target: $(grep -m1 '^stat::number_of_executed_units' "$work/log.txt" | awk '{print $2}') inputs, no finding"
  else
    echo "$target: FAILED (log: $work/log.txt)"
    tail -n 30 "$work/log.txt"
    failed+=("$target")
  fi
done
if [ "${#failed[@]}" -gt 0 ]; then
  echo "fuzz targets that failed: ${failed[*]}" >&2
  exit 1
fi
