#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite: the unit,
# window and end-to-end tests in the normal build, again with AddressSanitizer
# and UndefinedBehaviorSanitizer, and each file reader's fuzz target for a
# bounded time. Prints the result; exits non-zero on any failure.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)

"$root/scripts/install-deps.sh"

run_suite() {
  local build=$1
  shift
  echo "== $build"
  cmake -S "$root" -B "$root/$build" "$@" >/dev/null
  cmake --build "$root/$build" -j "$jobs"
  ctest --test-dir "$root/$build" --output-on-failure
}

run_suite build
run_suite build-sanitize -DFLIGHTSIM_SANITIZE=ON
"$root/scripts/fuzz.sh" "${FUZZ_SECONDS:-30}"

echo "todos os testes passaram"
