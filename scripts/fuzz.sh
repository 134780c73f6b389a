#!/usr/bin/env bash
# Builds the fuzz targets of the file readers (the program's two, the tape
# reader, the converter's heightmaps and the web build's PNG reading), the
# web build's PNG reading against libpng, and the web build's number
# scanner (against the GNU C library's fscanf), with
# clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) and runs
# them side by side, each for SECONDS (default 30) from its seed corpus in
# tests/fuzz/corpus. Fails on a finding.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
seconds=${1:-30}
build=$root/build-fuzz
# One fuzz target tests/fuzz/fuzz_NAME and one corpus folder each.
targets=(scenario terrain tape heightmap png_web png_differential number_scan)
work=$(mktemp -d)
add_exit_trap 'rm -rf "$work"'

build_targets "$build" -DFLIGHTSIM_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
  -- "${targets[@]/#/fuzz_}" 2>&1 | sed '/^-- /d'

# fuzz NAME: runs one target on a copy of its corpus, its output in the log.
fuzz() {
  local corpus=$work/$1
  mkdir -p "$corpus"
  cp "$root/tests/fuzz/corpus/$1"/* "$corpus/"
  cd "$build" && "./tests/fuzz/fuzz_$1" -max_total_time="$seconds" -max_len=8192 -timeout=10 \
    -artifact_prefix="$build/$1-" "$corpus" >"$build/fuzz_$1.log" 2>&1
}

echo "== fuzz ${targets[*]} (${seconds}s)"
pids=()
for target in "${targets[@]}"; do
  fuzz "$target" &
  pids+=($!)
done
failed=0
for k in "${!targets[@]}"; do
  target=${targets[$k]}
  if wait "${pids[$k]}"; then
    echo "fuzz $target: $(grep -E '^(#[0-9]+ +DONE|Done)' "$build/fuzz_$target.log" | tail -1)"
  else
    grep -v '^aviso: ' "$build/fuzz_$target.log" | tail -40
    echo "fuzz $target: falha; entrada em $build/$target-*" >&2
    failed=1
  fi
done
exit $failed
