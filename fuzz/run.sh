#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the libFuzzer targets with clang and runs each for a bounded time.
#
#   fuzz/run.sh [SECONDS_EACH] [BUILD_DIR]      (defaults: 60, build-fuzz)
#
# Each target starts from its seed corpus in fuzz/corpus/<target>/ (never
# written to); inputs it finds go to BUILD_DIR/fuzz-corpus/<target>/ and a
# failing input to BUILD_DIR/fuzz-artifacts/. Exits non-zero when a target
# finds a fault. Reproduce one with: BUILD_DIR/bin/<target>_fuzzer <file>
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source_dir=$(dirname "$here")
seconds=${1:-60}
build_dir=${2:-$source_dir/build-fuzz}
jobs=$(nproc 2>/dev/null || echo 4)

# clang and its fuzzer runtime, the library's Unicode data and the JSON
# library of morvane-form's form files, on a fresh Debian machine.
bash "$source_dir/scripts/install-missing.sh" clang libclang-rt-14-dev libutf8proc-dev nlohmann-json3-dev

cmake -S "$source_dir" -B "$build_dir" -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORVANE_BUILD_FUZZ=ON \
  -DMORVANE_BUILD_TESTS=OFF -DMORVANE_BUILD_BENCH=OFF >/dev/null
cmake --build "$build_dir" -j "$jobs" --target key_decoder_fuzzer edit_fields_fuzzer window_render_fuzzer form_answers_fuzzer

status=0
for target in key_decoder edit_fields window_render form_answers; do
  corpus=$build_dir/fuzz-corpus/$target
  artifacts=$build_dir/fuzz-artifacts
  mkdir -p "$corpus" "$artifacts"
  echo "== $target: ${seconds}s"
  # -timeout: one input taking over 5 s counts as a hang.
  if ! "$build_dir/bin/${target}_fuzzer" "$corpus" "$here/corpus/$target" \
      -dict="$here/terminal_keys.dict" -max_total_time="$seconds" -timeout=5 \
      -max_len=4096 -print_final_stats=1 -artifact_prefix="$artifacts/$target-" \
      >"$build_dir/fuzz-$target.log" 2>&1; then
    status=1
    echo "$target FOUND A FAULT:"
    grep -E 'ERROR|FAIL|EditFields:|key decoder:|window render:|morvane-form answers:|SUMMARY|Test unit written' "$build_dir/fuzz-$target.log" || true
  fi
  grep -E '^stat::(number_of_executed_units|new_units_added)' "$build_dir/fuzz-$target.log" || true
done
exit "$status"
