#!/usr/bin/env bash
# Builds the fuzz targets of the two file readers and the tape reader with clang (libFuzzer,
# AddressSanitizer, UndefinedBehaviorSanitizer) and runs each for SECONDS
# (default 30) from the seed corpus in tests/fuzz/corpus. Fails on a finding.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
seconds=${1:-30}
build=$root/build-fuzz
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

build_targets "$build" -DFLIGHTSIM_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
  -- fuzz_scenario fuzz_terrain fuzz_tape 2>&1 | sed '/^-- /d'

for target in scenario terrain tape; do
  echo "== fuzz $target (${seconds}s)"
  corpus=$work/$target
  mkdir -p "$corpus"
  cp "$root/tests/fuzz/corpus/$target"/* "$corpus/"
  if ! (cd "$build" && "./tests/fuzz/fuzz_$target" -max_total_time="$seconds" -max_len=8192 -timeout=10 \
          -artifact_prefix="$build/$target-" "$corpus" >"$build/fuzz_$target.log" 2>&1); then
    grep -v '^aviso: ' "$build/fuzz_$target.log" | tail -40
    echo "fuzz $target: falha; entrada em $build/$target-*" >&2
    exit 1
  fi
  grep -E '^(#[0-9]+ +DONE|Done)' "$build/fuzz_$target.log" | tail -1
done
