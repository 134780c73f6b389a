#!/usr/bin/env bash
# Builds the fuzz targets of the two file readers with clang (libFuzzer,
# AddressSanitizer, UndefinedBehaviorSanitizer) and runs each for SECONDS
# (default 30) from the seed corpus in tests/fuzz/corpus. Fails on a finding.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-30}
build=$root/build-fuzz

cmake -S "$root" -B "$build" -DFLIGHTSIM_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang >/dev/null
cmake --build "$build" -j "$(nproc)"

for target in scenario terrain; do
  echo "== fuzz $target (${seconds}s)"
  work=$(mktemp -d)
  cp "$root/tests/fuzz/corpus/$target"/* "$work/"
  if ! (cd "$build" && "./tests/fuzz/fuzz_$target" -max_total_time="$seconds" -max_len=8192 -timeout=10 \
          -artifact_prefix="$build/$target-" "$work" >"$build/fuzz_$target.log" 2>&1); then
    grep -v '^aviso: ' "$build/fuzz_$target.log" | tail -40
    echo "fuzz $target: falha; entrada em $build/$target-*" >&2
    rm -rf "$work"
    exit 1
  fi
  grep -E '^(#[0-9]+ +DONE|Done)' "$build/fuzz_$target.log" | tail -1
  rm -rf "$work"
done
